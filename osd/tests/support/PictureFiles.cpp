/*
 * Writes test pictures and raw files. WritePng loads pngio.dll from the program's folder, fills
 * its row buffers from the caller's samples and encodes them to a new file through FileWrite.
 * WritePlainPng builds uniform samples for WritePng, and WriteFileBytes writes bytes as given.
 * Each failure it detects throws std::runtime_error.
 */
#include "osd/tests/support/PictureFiles.h"

#include "osd/EntryPoint.h"
#include "osd/PngReader.h"
#include "pngio/pngio.h"

#include "win32/Handles.h"
#include "win32/ProgramPath.h"

#include <cstring>
#include <stdexcept>

namespace osdtest {

namespace {

// Output sink for the encoder: returns the bytes written, or 0 when WriteFile fails.
uint32_t __stdcall FileWrite(void* context, const void* buffer, uint32_t count) {
  DWORD written = 0;
  if (!WriteFile(static_cast<HANDLE>(context), buffer, count, &written, nullptr)) return 0;
  return written;
}

win32::FileHandle CreateOutput(const std::string& path) {
  // Only the last folder level is created. A failure of that call, such as when the folder already
  // exists, is ignored.
  const size_t slash = path.find_last_of('\\');
  if (slash != std::string::npos) CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
  // CREATE_ALWAYS truncates an existing file, so each write starts the file afresh.
  win32::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) throw std::runtime_error("cannot write " + path);
  return file;
}

}  // namespace

void WritePng(const std::string& path, uint32_t width, uint32_t height, uint32_t colorType,
              const std::vector<uint8_t>& samples) {
  const std::string library = win32::ProgramFolder() + "pngio.dll";
  win32::ModuleHandle module(LoadLibraryA(library.c_str()));
  if (!module) throw std::runtime_error("no " + library);
  auto allocate = EntryPoint<AllocatePngDataFunc>(module.Get(), "AllocatePngData");
  auto write = EntryPoint<WritePngExFunc>(module.Get(), "WritePngEx");
  auto release = EntryPoint<FreePngDataFunc>(module.Get(), "FreePngData");
  if (!allocate || !write || !release) throw std::runtime_error("pngio.dll without its encoder");
  PngData data{};
  if (!allocate(&data, width, height, colorType)) throw std::runtime_error("cannot allocate the picture");
  // Frees the library's rows on every way out of the function, exceptions included.
  const win32::ScopeExit freeRows([&] { release(&data); });
  // Bytes per row are 4 per pixel for RGBA and 3 otherwise. For a 2 by 1 RGB picture that makes 6,
  // so exactly 6 samples are needed.
  const size_t rowBytes = width * (colorType == kPngColorTypeRgba ? 4u : 3u);
  if (samples.size() != rowBytes * height) throw std::runtime_error("sample count does not match the picture");
  for (uint32_t row = 0; row < height; ++row) std::memcpy(data.rows[row], &samples[row * rowBytes], rowBytes);
  const win32::FileHandle file = CreateOutput(path);
  if (!write(&data, &FileWrite, file.Get())) throw std::runtime_error("cannot encode " + path);
}

void WritePlainPng(const std::string& path, uint32_t width, uint32_t height, uint32_t colorType) {
  const size_t channels = colorType == kPngColorTypeRgba ? 4 : 3;
  // Every pixel gets the same colour, with an alpha value only for RGBA.
  std::vector<uint8_t> samples(width * height * channels);
  for (size_t i = 0; i < samples.size(); i += channels) {
    samples[i] = 40;
    samples[i + 1] = 80;
    samples[i + 2] = 120;
    if (channels == 4) samples[i + 3] = 200;
  }
  WritePng(path, width, height, colorType, samples);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  win32::FileHandle file = CreateOutput(path);
  DWORD written = 0;
  if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size())
    throw std::runtime_error("cannot write " + path);
}

}  // namespace osdtest
