// Saves a painted picture as a PNG file through the library's WritePngEx.
#pragma once

#include "pngio/generator/PictureCanvas.h"

#include <cstdint>
#include <vector>

namespace pictures {

// False when the file cannot be written or the library refuses the picture; a
// partly written file is removed.
bool SavePng(const wchar_t* path, const PictureCanvas& canvas);
// The picture's PNG bytes, appended to `bytes`; false when the library refuses it.
bool EncodePng(const PictureCanvas& canvas, std::vector<uint8_t>& bytes);

}  // namespace pictures
