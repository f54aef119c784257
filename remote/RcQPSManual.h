// The state of the power-saving level button: shows the current manual level, steps
// it at every further press, and posts the level shown last to the power-saving
// companion once the display has timed out and faded.
#pragma once

#include "remote/RcCompanionState.h"

class RcQPSManual : public RcCompanionState {
 public:
  static RcQPSManual* Instance();
  void Enter() override;
  void OnQPSManual() override;
  void OnOsdTimeout() override;
  void OnFadeDone() override;

 private:
  RcQPSManual();

  // 0..3, the level posted at the end of every visit; none (NoLevel, which PostMode
  // posts nothing for) until a visit has shown one, so that a first visit that only
  // warned changes no mode.
  static constexpr int NoLevel = -1;
  int m_level = NoLevel;
};
