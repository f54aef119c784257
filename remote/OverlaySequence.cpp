/*
 * Ends a display in two hops: after EndAfter's delay, End registers StartFade as the movie event
 * before sending the closing command, so the movie's reply cannot be missed.
 */
#include "remote/OverlaySequence.h"

#include "osd/Flashosd.h"
#include "remote/MaskFanoutThread.h"
#include "remote/WaitThread.h"

void OverlaySequence::EndAfter(int delayMs) { RunAfterDelay(delayMs, formkit::Bind(this, &OverlaySequence::End)); }

void OverlaySequence::End(formkit::TObject*) {
  FlashOsdForm->SetMovieEvent(formkit::Bind(this, &OverlaySequence::StartFade));
  SendClosingCommand();
}

void OverlaySequence::StartFade(formkit::TObject*) { StartMaskFanout(); }
