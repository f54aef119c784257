/*
 * Stands in for the controller in display tests. EnsureSequenceWorld wires the display's hide
 * time-out and fade-end events to a static StandIn. Its handlers count each event, note the thread
 * it came on, and run whatever hook the test put in the shared ControllerRecord.
 */
#include "remote/tests/display/ControllerStandIn.h"

#include "osd/tests/support/DisplayWorld.h"
#include "remote/DisplayWiring.h"

namespace remotetest {

namespace {

class StandIn {
 public:
  void OnOsdTimeout() {
    ControllerRecord& record = Controller();
    ++record.osdTimeouts;
    record.osdTimeoutThread = GetCurrentThreadId();
    if (record.onOsdTimeout) record.onOsdTimeout();
  }
  void OnFadeDone() {
    ControllerRecord& record = Controller();
    ++record.fadesDone;
    record.fadeDoneThread = GetCurrentThreadId();
    if (record.onFadeDone) record.onFadeDone();
  }
};

}  // namespace

ControllerRecord& Controller() {
  static ControllerRecord record;
  return record;
}

void EnsureSequenceWorld() {
  static StandIn standIn;
  osdtest::EnsureDisplayWorld();
  // Cleared after the display world is ensured, so counts and hooks from an earlier test never
  // carry into the next one.
  Controller() = ControllerRecord();
  WireDisplay(formkit::Bind(&standIn, &StandIn::OnOsdTimeout), formkit::Bind(&standIn, &StandIn::OnFadeDone));
}

}  // namespace remotetest
