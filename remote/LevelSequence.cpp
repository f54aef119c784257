/*
 * Keeps the level shown last and drives the level movie through OsdPresenter: Show places and
 * shows it and starts the hide timer, Update plays the new level between stopping and restarting
 * the timer, and the closing command carries m_level as it stands at the end.
 */
#include "remote/LevelSequence.h"

#include "osd/OsdPresenter.h"

LevelSequence* LevelSequence::Instance() {
  static LevelSequence* instance = new LevelSequence;
  return instance;
}

void LevelSequence::Reset() { m_level = -1; }

void LevelSequence::Show(int level) {
  m_level = level;
  OsdPresenter* presenter = OsdPresenter::Instance();
  presenter->PlaceMovie(OsdPresenter::MovieQpsManual);
  presenter->ShowQpsManual(m_level);
  presenter->SetHideTimer(true);
}

void LevelSequence::Update(int level) {
  OsdPresenter* presenter = OsdPresenter::Instance();
  // Off and on again: a fresh 3000 ms from this press.
  presenter->SetHideTimer(false);
  m_level = level;
  presenter->PlayLevel(m_level);
  presenter->SetHideTimer(true);
}

void LevelSequence::ScheduleEnd() { EndAfter(EndDelayMs); }

void LevelSequence::SendClosingCommand() { OsdPresenter::Instance()->EndLevel(m_level); }
