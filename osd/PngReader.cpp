/*
 * Decodes PNG data into framework bitmaps through pngio.dll, which is loaded from the program's
 * folder. PngManager is a process-wide object created on first use; its constructor loads the
 * library and looks up ReadPngEx and FreePngData. ReadPng hands a stream to the library, which
 * pulls bytes through StreamRead. CopyRows then writes the decoded rows into the bitmap's scan
 * lines at 24 or 32 bits a pixel. LoadPng sets the bitmap to 32 bits before reading, so pictures
 * loaded from files keep their alpha.
 */
#include "osd/PngReader.h"

#include "osd/EntryPoint.h"
#include "pngio/pngio.h"

#include "formkit/Bitmap.h"
#include "formkit/Exception.h"
#include "formkit/FileStream.h"
#include "win32/Handles.h"
#include "win32/ProgramPath.h"

#include <cstdint>

namespace {

constexpr char LibraryName[] = "pngio.dll";

// Adapter for the library's read callback, with `context` being the TStream passed to ReadPngEx. A
// zero or negative result from Read is reported as 0 bytes, so the library sees the end of the
// data and never a wrapped unsigned count.
uint32_t __stdcall StreamRead(void* context, void* buffer, uint32_t count) {
  const long read = static_cast<formkit::TStream*>(context)->Read(buffer, static_cast<long>(count));
  return read > 0 ? static_cast<uint32_t>(read) : 0;
}

// Copies decoded rows into the bitmap, n bytes a pixel (3 or 4).
void CopyRows(const PngData& data, formkit::TBitmap& bitmap, int n) {
  bitmap.SetWidth(static_cast<int>(data.width));
  bitmap.SetHeight(static_cast<int>(data.height));
  const bool hasAlpha = data.colorType == kPngColorTypeRgba;
  // Only the RGBA colour type is read as 4 bytes a pixel; every other colour type is stepped as
  // 3-byte RGB.
  const size_t sourceStep = hasAlpha ? 4 : 3;
  for (uint32_t row = 0; row < data.height; ++row) {
    uint8_t* to = bitmap.ScanLine(static_cast<int>(row));
    const uint8_t* from = data.rows[row];
    for (uint32_t x = 0; x < data.width; ++x, to += n, from += sourceStep) {
      // Swaps red and blue, because scan lines hold blue, green, red. Source bytes 10, 20, 30
      // become 30, 20, 10.
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      // A 24-bit target takes only the three colour bytes.
      if (n != 4) continue;
      if (hasAlpha) {
        to[3] = from[3];
        // Colour bytes are not premultiplied; only invisible pixels are made black.
        if (from[3] == 0) to[0] = to[1] = to[2] = 0;
      } else {
        // Pictures without alpha become fully opaque in a 32-bit bitmap.
        to[3] = 255;
      }
    }
  }
}

// Owns pngio.dll for the life of the process.
class PngManager {
 public:
  static PngManager& Instance() {
    // Never destroyed; a failed load throws and the next call tries again.
    static PngManager* manager = new PngManager;
    return *manager;
  }

  bool Read(formkit::TStream& stream, formkit::TBitmap& bitmap) const {
    PngData data{};
    // When decoding fails, this returns before the bitmap's size or format is touched.
    if (!m_readPngEx(&data, &StreamRead, &stream)) return false;
    // Frees the decoded rows on every path, a failed copy included.
    const win32::ScopeExit freeRows([&] { m_freePngData(&data); });
    // A bitmap that is already 32 bits keeps its alpha. Any other format is switched to 24 bits
    // before the copy.
    if (bitmap.PixelFormat() == formkit::pf32bit) {
      CopyRows(data, bitmap, 4);
    } else {
      bitmap.SetPixelFormat(formkit::pf24bit);
      CopyRows(data, bitmap, 3);
    }
    return true;
  }

 private:
  PngManager() {
    const std::string path = win32::ProgramFolder() + LibraryName;
    m_hinst.Reset(LoadLibraryA(path.c_str()));
    if (!m_hinst) throw formkit::Exception("Cannot load the PNG library " + path);
    m_readPngEx = EntryPoint<ReadPngExFunc>(m_hinst.Get(), "ReadPngEx");
    m_freePngData = EntryPoint<FreePngDataFunc>(m_hinst.Get(), "FreePngData");
    // Both entry points must resolve; otherwise construction throws and Instance tries again on
    // its next call.
    if (!m_readPngEx || !m_freePngData) throw formkit::Exception("The PNG library " + path + " is not usable");
  }

  win32::ModuleHandle m_hinst;
  ReadPngExFunc m_readPngEx = nullptr;
  FreePngDataFunc m_freePngData = nullptr;
};

}  // namespace

std::string ResourceFolder() { return win32::ProgramFolder() + "Resource\\"; }

bool ReadPng(formkit::TStream& stream, formkit::TBitmap& bitmap) { return PngManager::Instance().Read(stream, bitmap); }

void LoadPng(const std::string& path, formkit::TBitmap& bitmap) {
  // Setting 32 bits first makes Read take the path that keeps alpha.
  bitmap.SetPixelFormat(formkit::pf32bit);
  formkit::TFileStream stream(path, formkit::fmOpenRead);
  ReadPng(stream, bitmap);
}
