// The program's icon (Explorer, Programs and Features, the installer): an orange
// ring around a lightning bolt on a dark rounded tile, painted anew for every size
// so that the small ones stay sharp.
#pragma once

#include "pngio/generator/PictureCanvas.h"

#include <cstdint>

namespace pictures {

// The sizes a Windows icon offers, from the smallest list view to the largest tile.
constexpr uint32_t kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

void PaintAppIcon(PictureCanvas& canvas);

}  // namespace pictures
