# The version is set once, in project() at the top of CMakeLists.txt; the commit comes from git
# when the tree is configured. Both land in hoophop_version.h in the build folder, which the
# command line, the package and the install's metadata all read from.
find_package(Git QUIET)
set(HOOPHOP_COMMIT "unknown (not built from a git checkout)")
if(GIT_FOUND)
  # A tarball unpacked inside some other checkout must not take that checkout's commit.
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE hh_top
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE hh_commit
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE hh_git_status)
  file(REAL_PATH "${CMAKE_SOURCE_DIR}" hh_source)
  if(hh_top)
    file(REAL_PATH "${hh_top}" hh_top)
  endif()
  if(hh_git_status EQUAL 0 AND hh_commit AND hh_top STREQUAL hh_source)
    set(HOOPHOP_COMMIT ${hh_commit})
    # A new commit configures again, so the commit a build names is never an old one.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path HEAD
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE hh_head_file
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE hh_branch
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path packed-refs
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE hh_packed_file
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(hh_watch ${hh_head_file} ${hh_packed_file})
    if(hh_branch)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${hh_branch}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE hh_ref_file
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      list(APPEND hh_watch ${hh_ref_file})
    endif()
    foreach(file ${hh_watch})
      get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
      # A branch whose ref is packed has no file of its own; watching a missing file would
      # configure again on every build.
      if(EXISTS ${file})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
      endif()
    endforeach()
  endif()
endif()
set(HH_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/hoophop_version.h.in
  ${HH_GENERATED_INCLUDE}/hoophop_version.h @ONLY)
