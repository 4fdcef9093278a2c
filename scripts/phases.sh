# Sourced by the test scripts: `phase NAME COMMAND...` runs the command and notes how long it
# took; `phases_report WHO` prints the notes, one phase a line, so a slow CI shows where.
HH_PHASES=()
phase() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  HH_PHASES+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
  return $status
}
phases_report() {
  echo "$1: time by phase"
  printf '  %s\n' "${HH_PHASES[@]}"
}
