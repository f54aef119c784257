// What the three overlay sequences share: how a display ends. End registers the
// start of the fade-out as the overlay form's movie event and sends the movie its
// closing command; the movie's next call-back then starts the fade-out, which ends
// in the current state's OnFadeDone. The event stays registered until the next
// End replaces it.
#pragma once

#include "formkit/Object.h"

class OverlaySequence {
 public:
  OverlaySequence(const OverlaySequence&) = delete;
  OverlaySequence& operator=(const OverlaySequence&) = delete;

 protected:
  OverlaySequence() = default;
  // Sequences are process-wide objects that are never deleted.
  ~OverlaySequence() = default;

  // End, run on the main thread once delayMs have passed.
  void EndAfter(int delayMs);

 private:
  // The movie's closing command: "end", "End <level>" or "out".
  virtual void SendClosingCommand() = 0;

  void End(formkit::TObject* sender);
  void StartFade(formkit::TObject* sender);
};
