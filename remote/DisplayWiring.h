// How the display's events reach the state machine, wired once when the controller
// starts, before anything can be shown: a profile notice's first movie call-back
// goes to NoticeSequence and the digit movie's to DigitSequence, which wait for
// them; the hide time-out and the end of every fade-out go to the given handlers
// (the controller's, which pass them on to the current state).
#pragma once

#include "formkit/Closure.h"

void WireDisplay(const formkit::TClosure<>& onOsdTimeout, const formkit::TClosure<>& onFadeDone);
