/*
 * Shows the four notices through OsdPresenter, placing each one's movie first, and schedules their
 * End: the power-saving auto notice and the warning at once after a fixed delay, the profile
 * notices only when OnMovieReady reports their kind.
 */
#include "remote/NoticeSequence.h"

#include "osd/OsdPresenter.h"

NoticeSequence* NoticeSequence::Instance() {
  static NoticeSequence* instance = new NoticeSequence;
  return instance;
}

void NoticeSequence::ShowNoticeProfileOn(const char* text) {
  OsdPresenter::Instance()->PlaceMovie(OsdPresenter::MovieProfileOn);
  // The end follows from the movie's first call-back (OnMovieReady).
  OsdPresenter::Instance()->ShowProfileOn(text);
}

void NoticeSequence::ShowNoticeProfileOff(const char* text) {
  OsdPresenter::Instance()->PlaceMovie(OsdPresenter::MovieProfileOff);
  OsdPresenter::Instance()->ShowProfileOff(text);
}

void NoticeSequence::ShowNoticeQPSAuto(const char* text) {
  OsdPresenter::Instance()->PlaceMovie(OsdPresenter::MovieQpsAuto);
  OsdPresenter::Instance()->ShowQpsAuto(text);
  // The 3000 ms count from this call, not from any movie call-back.
  EndAfter(QpsAutoNoticeMs);
}

void NoticeSequence::ShowNoticeWarning(const char* title, const char* text, int delayMs) {
  OsdPresenter::Instance()->PlaceMovie(OsdPresenter::MovieWarning);
  OsdPresenter::Instance()->ShowWarning(title, text);
  EndAfter(delayMs);
}

void NoticeSequence::OnMovieReady(int kind) {
  // Every call-back of a profile kind schedules another End 2000 ms later; only the filter on kind
  // keeps others out.
  if (kind == OsdPresenter::MovieProfileOn || kind == OsdPresenter::MovieProfileOff) EndAfter(ProfileNoticeMs);
}

void NoticeSequence::SendClosingCommand() { OsdPresenter::Instance()->EndMovie(); }
