// What the level and digit states share: every press of theirs asks one companion
// program to take a request, and a warning that it cannot locks the visit, so that
// further presses are ignored until the display has closed, as after the time-out.
#pragma once

#include "remote/RcState.h"

#include <string>

class RcCompanionState : public RcState {
 protected:
  // `problem` names the warning when the companion cannot take a request
  // (OcCompanionProblem, QpsCompanionProblem).
  explicit RcCompanionState(const char* (*problem)()) : m_problem(problem) {}

  // Enter's preamble: prepares the overlay; then either shows the warning about the
  // companion and locks the visit (false), or unlocks it (true).
  bool BeginVisit();
  // A further press's preamble: false when the visit is locked, or when it has just
  // been locked by the warning about the companion.
  bool AcceptPress();
  // Further presses of this visit are ignored.
  void Lock() { m_locked = true; }

 private:
  // Shows the warning titled `title` and locks the visit when the companion cannot
  // take a request.
  bool WarnedAboutCompanion(const std::string& title);

  const char* (*const m_problem)();
  bool m_locked = false;
};
