// The state of the two step buttons: shows the firmware's frequency setting on the
// two-digit display, steps it at every further press, and has the overclocking
// companion apply it once the display has timed out and faded, if it was changed;
// the visit ends when the companion has answered, or has been given up on.
#pragma once

#include "formkit/Object.h"
#include "remote/RcCompanionState.h"

class RcDigit : public RcCompanionState {
 public:
  static RcDigit* Instance();
  void Enter() override;
  void OnDigitUp() override;
  void OnDigitDown() override;
  void OnOsdTimeout() override;
  void OnFadeDone() override;

 private:
  RcDigit();
  // Both step buttons: `up` chooses the direction.
  void Step(bool up);
  // The companion has answered the commit, or has been given up on.
  void OnCommitted(formkit::TObject* sender);

  bool m_changed = false;  // a step was made in this visit: commit at the end
};
