/*
 * Polls SaveWarning on each update and calls SetActive only when the mark's state differs.
 */
#include "lobby/save_mark.h"

#include "persistence/save_warning.h"

void SaveMark::Update() {
  const bool show = SaveWarning::SavingImpossible();
  if (mark && mark->activeSelf() != show) mark->SetActive(show);
}
