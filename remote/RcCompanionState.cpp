/*
 * The companion check of the level and digit states: both preambles ask m_problem for a warning
 * text; a non-null one is shown and locks the visit.
 */
#include "remote/RcCompanionState.h"

#include "remote/OsdMask.h"
#include "remote/StateWarnings.h"

bool RcCompanionState::BeginVisit() {
  const std::string title = StateText("Warning");
  OsdMask::Instance()->Prepare();
  if (WarnedAboutCompanion(title)) return false;
  m_locked = false;
  return true;
}

bool RcCompanionState::AcceptPress() {
  const std::string title = StateText("Warning");
  // A locked visit is refused before the companion is asked again.
  if (m_locked) return false;
  return !WarnedAboutCompanion(title);
}

bool RcCompanionState::WarnedAboutCompanion(const std::string& title) {
  const char* problem = m_problem();
  if (!problem) return false;
  ShowStateWarning(title, problem);
  m_locked = true;
  return true;
}
