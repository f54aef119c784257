/*
 * Installs the display's handlers: both sequences' movie-ready call-backs and the time-out handler
 * in one call, the fade-done handler in another.
 */
#include "remote/DisplayWiring.h"

#include "osd/Flashosd.h"
#include "remote/DigitSequence.h"
#include "remote/MaskFanoutThread.h"
#include "remote/NoticeSequence.h"

void WireDisplay(const formkit::TClosure<>& onOsdTimeout, const formkit::TClosure<>& onFadeDone) {
  InstallDisplayEvents({formkit::Bind(NoticeSequence::Instance(), &NoticeSequence::OnMovieReady),
                        formkit::Bind(DigitSequence::Instance(), &DigitSequence::OnMovieReady), onOsdTimeout});
  InstallFadeDoneHandler(onFadeDone);
}
