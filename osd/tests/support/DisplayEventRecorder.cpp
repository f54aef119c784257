/*
 * Records the display's three events into one process-wide record. RecordDisplayEvents empties
 * that record and installs a single static Recorder's methods as the events, so tests read only
 * what arrived since then. A hide time-out also notes the thread it came on, then runs the test's
 * hook if one is set.
 */
#include "osd/tests/support/DisplayEventRecorder.h"

#include "osd/Flashosd.h"

namespace osdtest {

namespace {

class Recorder {
 public:
  void OnNoticeMovieReady(int movieState) { RecordedEvents().noticesReady.push_back(movieState); }
  void OnDigitMovieReady() { ++RecordedEvents().digitsReady; }
  void OnHideTimeout() {
    DisplayEventRecord& record = RecordedEvents();
    ++record.hideTimeouts;
    record.hideTimeoutThread = GetCurrentThreadId();
    if (record.onHideTimeout) record.onHideTimeout();
  }
};

}  // namespace

DisplayEventRecord& RecordedEvents() {
  static DisplayEventRecord record;
  return record;
}

void RecordDisplayEvents() {
  static Recorder recorder;
  RecordedEvents() = DisplayEventRecord();
  InstallDisplayEvents({formkit::Bind(&recorder, &Recorder::OnNoticeMovieReady),
                        formkit::Bind(&recorder, &Recorder::OnDigitMovieReady),
                        formkit::Bind(&recorder, &Recorder::OnHideTimeout)});
}

}  // namespace osdtest
