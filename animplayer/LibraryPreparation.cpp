/*
 * Gives the painting thread a first job, run before it waits for orders: register the window
 * class, then open the log.
 */
#include "animplayer/LibraryPreparation.h"

#include "animplayer/BackgroundPainter.h"
#include "animplayer/PlayerLog.h"
#include "animplayer/PlayerWindow.h"

namespace animplayer {
namespace {

void Prepare() {
  PlayerWindow::RegisterPlayerClass();
  OpenPlayerLog();
}

}  // namespace

void PrepareInBackground() { StartPaintingThread(&Prepare); }

}  // namespace animplayer
