/*
 * Builds the display once per process and returns it to rest before each test. The first call
 * writes the test pictures, creates the forms through the application and prepares them as
 * start-up does. Every call then stops the hide timer, hides the overlay and installs a fresh
 * recorder.
 */
#include "osd/tests/support/DisplayWorld.h"

#include "osd/Flashosd.h"
#include "osd/OsdPresenter.h"
#include "osd/PngReader.h"
#include "osd/Status.h"
#include "osd/tests/support/DisplayEventRecorder.h"
#include "osd/tests/support/PictureFiles.h"

#include "formkit/Application.h"
#include "pngio/pngio.h"

namespace osdtest {

void EnsureDisplayWorld() {
  static const bool made = [] {
    // The pictures must exist before the status picture and background are loaded from them below.
    WritePlainPng(ResourceFolder() + "bg_smoke01.png", 64, 36, kPngColorTypeRgba);
    WritePlainPng(ResourceFolder() + "turbo_mode.png", StatusPictureWidth, StatusPictureHeight, kPngColorTypeRgba);
    formkit::TApplication* application = formkit::Application();
    application->SetShowMainForm(false);
    application->Initialize();
    application->CreateForm(FlashOsdForm);
    application->CreateForm(StatusForm);
    // As start-up prepares the display: overlay hidden, status picture, background.
    FlashOsdForm->SetVisible(false);
    StatusPicture::Instance()->Load();
    OsdPresenter::Instance()->LoadBackground();
    return true;
  }();
  (void)made;
  OsdPresenter::Instance()->SetHideTimer(false);
  if (FlashOsdForm->CurrentPlayer()) OsdPresenter::Instance()->HideAll();
  FlashOsdForm->SetVisible(false);
  // Comes last, so any events caused by the rest steps above are wiped from the record.
  RecordDisplayEvents();
}

bool AnyPlayerShown() {
  for (int slot = 0; slot < static_cast<int>(OsdPresenter::MovieCount); ++slot)
    if (const TTransFlash* player = FlashOsdForm->Slot(slot).player; player && IsWindowVisible(player->Handle()))
      return true;
  return false;
}

}  // namespace osdtest
