/*
 * Serves the manual power-saving level button. Enter shows the level read from the engine, and
 * each accepted press steps it. The OSD time-out ends the level display, and the fade's end posts
 * the last level shown, then returns to RcWait.
 */
#include "remote/RcQPSManual.h"

#include "oc/QpsEngine.h"
#include "remote/LevelSequence.h"
#include "remote/RcWait.h"
#include "remote/StateWarnings.h"

namespace {
constexpr int HighestLevel = 3;
}  // namespace

RcQPSManual* RcQPSManual::Instance() {
  static RcQPSManual* instance = new RcQPSManual;
  return instance;
}

RcQPSManual::RcQPSManual() : RcCompanionState(&QpsCompanionProblem) {}

void RcQPSManual::Enter() {
  if (!BeginVisit()) return;
  m_level = QpsEngine::Instance()->ReadMode();
  LevelSequence::Instance()->Show(m_level);
}

void RcQPSManual::OnQPSManual() {
  if (!AcceptPress()) return;
  // Wraps after the highest level: from 3 the next press gives 0, so presses cycle 0, 1, 2, 3, 0.
  m_level = m_level >= HighestLevel ? 0 : m_level + 1;
  LevelSequence::Instance()->Update(m_level);
}

void RcQPSManual::OnOsdTimeout() {
  Lock();
  LevelSequence::Instance()->ScheduleEnd();
}

void RcQPSManual::OnFadeDone() {
  // The level reaches the companion only here, once, after the display has closed.
  QpsEngine::Instance()->PostMode(m_level);
  ChangeState(RcWait::Instance());
}
