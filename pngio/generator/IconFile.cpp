/*
 * Builds a .ico file in memory and writes it in one go. The file holds a 6-byte directory, then
 * one 16-byte entry per picture, then the images in the same order; each entry records its image's
 * byte count and offset. A 256-pixel picture is stored as PNG through EncodePng, and smaller ones
 * as a bottom-up 32-bit bitmap followed by a 1-bit mask. A picture that is not square, or whose
 * side is outside 1 to 256, stops the save before anything is written.
 */
#include "pngio/generator/IconFile.h"

#include "pngio/generator/PngFile.h"
#include "win32/Handles.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace pictures {
namespace {

constexpr uint32_t kPngEntrySize = 256;

#pragma pack(push, 1)
// With packing 1, the structs match the on-disk layout byte for byte, as the static_assert below
// checks.
struct IconDirectory {
  uint16_t reserved;
  uint16_t type;  // 1: icon
  uint16_t count;
};
struct IconDirectoryEntry {
  uint8_t width;  // 0 stands for 256
  uint8_t height;
  uint8_t colourCount;
  uint8_t reserved;
  uint16_t planes;
  uint16_t bitCount;
  uint32_t bytes;
  uint32_t offset;
};
#pragma pack(pop)
static_assert(sizeof(IconDirectory) == 6 && sizeof(IconDirectoryEntry) == 16, "icon file layout");

// Copies the value's bytes as they lie in memory, so multi-byte fields go out in the machine's
// little-endian order.
template <class T>
void Append(std::vector<uint8_t>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

// Straight RGBA rows, top row first.
std::vector<uint8_t> RgbaPixels(const PictureCanvas& picture) {
  // One contiguous buffer with a stride of width*4, viewed through per-row pointers so that CopyTo
  // can fill it as PNG rows.
  std::vector<uint8_t> pixels(size_t{picture.Width()} * picture.Height() * 4);
  std::vector<uint8_t*> rows(picture.Height());
  for (uint32_t y = 0; y < picture.Height(); ++y) rows[y] = pixels.data() + size_t{y} * picture.Width() * 4;
  const PngData data{picture.Width(), picture.Height(), 8, kPngColorTypeRgba, picture.Width() * 4, rows.data()};
  picture.CopyTo(data);
  return pixels;
}

// A device-independent bitmap of twice the height, as icons store it: the colour
// rows (BGRA, bottom row first), then the transparency mask (1 bit a pixel, rows
// of whole 32-bit words), set where the picture is fully transparent for readers
// that ignore alpha.
std::vector<uint8_t> BitmapEntry(const PictureCanvas& picture) {
  const uint32_t width = picture.Width(), height = picture.Height();
  // Mask rows are rounded up to whole 32-bit words; a width of 24 gives (24+31)/32*4 = 4 bytes,
  // and 48 gives 8.
  const uint32_t maskStride = (width + 31) / 32 * 4;
  const std::vector<uint8_t> rgba = RgbaPixels(picture);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = static_cast<LONG>(width);
  // An icon bitmap declares twice its height, to cover both the colour rows and the mask rows.
  header.biHeight = static_cast<LONG>(height * 2);
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  // Example: at 16 pixels this is 16*16*4 + 4*16 = 1088 bytes.
  header.biSizeImage = width * height * 4 + maskStride * height;
  std::vector<uint8_t> out;
  Append(out, header);
  std::vector<uint8_t> mask(size_t{maskStride} * height, 0);
  for (uint32_t row = 0; row < height; ++row) {
    // Output row 0 is the picture's bottom row; the mask uses the same bottom-up row index.
    const uint32_t y = height - 1 - row;
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
      // The most significant bit comes first: x = 0 sets 0x80 in byte 0, and x = 9 sets 0x40 in
      // byte 1.
      if (p[3] == 0) mask[size_t{row} * maskStride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

}  // namespace

bool SaveIcon(const wchar_t* path, const std::vector<const PictureCanvas*>& pictures) {
  std::vector<std::vector<uint8_t>> images;
  for (const PictureCanvas* picture : pictures) {
    std::vector<uint8_t> image;
    // All pictures are checked and encoded before any file is created.
    if (picture->Width() != picture->Height() || picture->Width() == 0 || picture->Width() > kPngEntrySize)
      return false;
    if (picture->Width() == kPngEntrySize) {
      if (!EncodePng(*picture, image)) return false;
    } else {
      image = BitmapEntry(*picture);
    }
    images.push_back(std::move(image));
  }

  std::vector<uint8_t> file;
  Append(file, IconDirectory{0, 1, static_cast<uint16_t>(images.size())});
  // The first image starts right after the directory and all the entries: with 7 pictures that is
  // 6 + 7*16 = 118.
  uint32_t offset = static_cast<uint32_t>(sizeof(IconDirectory) + images.size() * sizeof(IconDirectoryEntry));
  for (size_t i = 0; i < images.size(); ++i) {
    // The entry's byte field cannot hold 256, so that side is stored as 0.
    const auto side = static_cast<uint8_t>(pictures[i]->Width() == kPngEntrySize ? 0 : pictures[i]->Width());
    const auto bytes = static_cast<uint32_t>(images[i].size());
    Append(file, IconDirectoryEntry{side, side, 0, 0, 1, 32, bytes, offset});
    offset += bytes;
  }
  for (const std::vector<uint8_t>& image : images) file.insert(file.end(), image.begin(), image.end());

  // The inner scope closes the handle before DeleteFileW runs, because the file was opened with no
  // sharing.
  bool written = false;
  {
    win32::FileHandle out(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    DWORD count = 0;
    written = WriteFile(out.Get(), file.data(), static_cast<DWORD>(file.size()), &count, nullptr) && count == file.size();
  }
  // A failed or short write leaves no partial file behind.
  if (!written) DeleteFileW(path);
  return written;
}

}  // namespace pictures
