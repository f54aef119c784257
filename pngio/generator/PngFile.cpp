/*
 * Encodes a PictureCanvas as an RGBA PNG, written to a file or appended to a byte vector, by
 * filling a PngData from the canvas and giving WritePngEx a sink callback with its context. Both
 * paths allocate the rows, release them through a scope guard on every return after allocation,
 * and copy the canvas before writing. The file sink reports the bytes WriteFile took, or 0 when it
 * fails; the memory sink appends and reports every byte as taken.
 */
#include "pngio/generator/PngFile.h"

#include "pngio/pngio.h"
#include "win32/Handles.h"

namespace pictures {
namespace {

uint32_t __stdcall WriteToFile(void* context, const void* buffer, uint32_t count) {
  DWORD written = 0;
  if (!WriteFile(static_cast<HANDLE>(context), buffer, count, &written, nullptr)) return 0;
  return written;
}

uint32_t __stdcall WriteToMemory(void* context, const void* buffer, uint32_t count) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  const auto* first = static_cast<const uint8_t*>(buffer);
  bytes->insert(bytes->end(), first, first + count);
  return count;
}

}  // namespace

bool SavePng(const wchar_t* path, const PictureCanvas& canvas) {
  PngData picture{};
  if (!AllocatePngData(&picture, canvas.Width(), canvas.Height(), kPngColorTypeRgba)) return false;
  const win32::ScopeExit freeRows([&] { FreePngData(&picture); });
  canvas.CopyTo(picture);
  bool written = false;
  {
    win32::FileHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    written = WritePngEx(&picture, WriteToFile, file.Get()) != 0;
  }
  if (!written) DeleteFileW(path);
  return written;
}

bool EncodePng(const PictureCanvas& canvas, std::vector<uint8_t>& bytes) {
  PngData picture{};
  if (!AllocatePngData(&picture, canvas.Width(), canvas.Height(), kPngColorTypeRgba)) return false;
  const win32::ScopeExit freeRows([&] { FreePngData(&picture); });
  canvas.CopyTo(picture);
  return WritePngEx(&picture, WriteToMemory, &bytes) != 0;
}

}  // namespace pictures
