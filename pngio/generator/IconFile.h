// Saves pictures of several sizes as one Windows icon file (.ico): the sizes below
// 256 pixels as 32-bit bitmaps with alpha, which every consumer of icons reads, the
// 256-pixel one as PNG, as Windows stores its large icons.
#pragma once

#include "pngio/generator/PictureCanvas.h"

#include <vector>

namespace pictures {

// Square pictures of 1 to 256 pixels. False when the file cannot be written; a
// partly written file is removed.
bool SaveIcon(const wchar_t* path, const std::vector<const PictureCanvas*>& pictures);

}  // namespace pictures
