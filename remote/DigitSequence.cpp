/*
 * Drives the digit display through OsdPresenter: Show places the digit movie and shows the value
 * with the hide timer stopped, OnMovieReady starts the timer, and Update stops and restarts it
 * around each new value.
 */
#include "remote/DigitSequence.h"

#include "osd/OsdPresenter.h"

DigitSequence* DigitSequence::Instance() {
  static DigitSequence* instance = new DigitSequence;
  return instance;
}

void DigitSequence::Show(int value) {
  OsdPresenter* presenter = OsdPresenter::Instance();
  presenter->PlaceMovie(OsdPresenter::MovieDigits);
  presenter->ShowDigits(value);
  // The countdown starts once the movie has come in (OnMovieReady).
  presenter->SetHideTimer(false);
}

void DigitSequence::OnMovieReady() { OsdPresenter::Instance()->SetHideTimer(true); }

void DigitSequence::Update(int value) {
  OsdPresenter* presenter = OsdPresenter::Instance();
  // Stopping first makes the restarted countdown run from this change.
  presenter->SetHideTimer(false);
  presenter->SetDigits(value);
  presenter->SetHideTimer(true);
}

void DigitSequence::ScheduleEnd() { EndAfter(EndDelayMs); }

void DigitSequence::SendClosingCommand() { OsdPresenter::Instance()->LeaveDigits(); }
