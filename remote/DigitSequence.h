// DigitSequence: the two-digit value, shown while the user steps it. The hide
// timer starts when the movie first calls back and restarts at every change; when
// it runs out the state asks for the end, which comes 250 ms later with "out"
// (OverlaySequence).
#pragma once

#include "remote/OverlaySequence.h"

class DigitSequence final : public OverlaySequence {
 public:
  static DigitSequence* Instance();

  void Show(int value);
  void Update(int value);
  void ScheduleEnd();
  // The digit movie has called back after "in".
  void OnMovieReady();

  static constexpr int EndDelayMs = 250;

 private:
  DigitSequence() = default;

  void SendClosingCommand() override;
};
