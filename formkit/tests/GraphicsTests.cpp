// Bitmaps (DIB sections, rows, conversions, copies) and the image control that
// paints one on its form.
#include "formkit/Bitmap.h"
#include "formkit/Form.h"
#include "formkit/Image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace formkit {
namespace {

// Writes one 32-bit pixel as blue, green, red, alpha bytes at column x of row y. The offset is
// always x * 4, so the bitmap must already be pf32bit.
void SetPixel32(TBitmap& bitmap, int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
  std::uint8_t* pixel = bitmap.ScanLine(y) + x * 4;
  pixel[0] = b;
  pixel[1] = g;
  pixel[2] = r;
  pixel[3] = a;
}

// Formats the bytes of one pixel as decimal numbers joined by spaces. It uses the bitmap's own
// BytesPerPixel, so a 24-bit pixel gives three numbers ("30 20 10") and a 32-bit pixel gives four
// ("30 20 10 255").
std::string PixelBytes(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* pixel = bitmap.ScanLine(y) + x * bitmap.BytesPerPixel();
  std::string text;
  for (int i = 0; i < bitmap.BytesPerPixel(); ++i) text += (i ? " " : "") + std::to_string(pixel[i]);
  return text;
}

TEST(Bitmap, NewBitmapIsEmptyWithoutHandle) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(bitmap.Handle(), nullptr);
  bitmap.SetWidth(5);
  EXPECT_TRUE(bitmap.Empty()) << "no height yet";
  EXPECT_EQ(bitmap.Handle(), nullptr);
}

TEST(Bitmap, HandleIsATopDownDibSectionOfFormatAndSize) {
  const struct {
    TPixelFormat format;
    int width, height, bits, stride;
  } cases[] = {
      {pf32bit, 3, 2, 32, 12},
      {pf24bit, 3, 2, 24, 12},  // 9 bytes padded to 12
      {pf24bit, 4, 1, 24, 12},
      {pf32bit, 1920, 1080, 32, 7680},
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.bits) + " bits " + std::to_string(c.width) + "x" + std::to_string(c.height);
    TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    bitmap.SetSize(c.width, c.height);
    ASSERT_NE(bitmap.Handle(), nullptr) << name;
    DIBSECTION dib{};
    // GetObjectA returns the full size of a DIBSECTION only when the handle is a DIB section, so
    // this check also proves the kind of bitmap, not just its size.
    ASSERT_EQ(GetObjectA(bitmap.Handle(), sizeof dib, &dib), static_cast<int>(sizeof dib)) << name;
    EXPECT_EQ(dib.dsBm.bmWidth, c.width) << name;
    EXPECT_EQ(dib.dsBm.bmHeight, c.height) << name;
    EXPECT_EQ(dib.dsBm.bmBitsPixel, c.bits) << name;
    // Each row is rounded up to a multiple of four bytes. At 24 bits, 4 pixels are 12 bytes and
    // need no padding. At 32 bits, a 1920-pixel row is exactly 7680 bytes.
    EXPECT_EQ(bitmap.BytesPerLine(), c.stride) << name;
    // Row 0 starts at the section's bits, and row 1 follows one stride later, so rows lie in
    // memory in the same order as ScanLine numbers them.
    EXPECT_EQ(bitmap.ScanLine(0), static_cast<std::uint8_t*>(dib.dsBm.bmBits)) << name;
    if (c.height > 1) {
      EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), c.stride) << name;
    }
  }
}

TEST(Bitmap, ScanLineRowZeroIsTheTopRowAsGdiSeesIt) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(1, 2);
  SetPixel32(bitmap, 0, 0, 0, 0, 255, 255);  // red on top
  SetPixel32(bitmap, 0, 1, 255, 0, 0, 255);  // blue below
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap.Handle());
  // GetPixel returns a COLORREF, so RGB(255, 0, 0) at y 0 shows that the row written through
  // ScanLine(0) is the one GDI draws at the top.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  // The previous object is selected back before DeleteDC, so the bitmap is not left selected into
  // a deleted DC.
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST(Bitmap, FormatChangeKeepsThePixels) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(2, 1);
  SetPixel32(bitmap, 0, 0, 30, 20, 10, 128);
  SetPixel32(bitmap, 1, 0, 1, 2, 3, 0);
  // Converting to 24 bits drops alpha. Converting back sets alpha to 255 for every pixel, whether
  // it was stored as 128 or 0.
  bitmap.SetPixelFormat(pf24bit);
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  EXPECT_EQ(PixelBytes(bitmap, 0, 0), "30 20 10");
  EXPECT_EQ(PixelBytes(bitmap, 1, 0), "1 2 3");
  bitmap.SetPixelFormat(pf32bit);
  EXPECT_EQ(PixelBytes(bitmap, 0, 0), "30 20 10 255");
  EXPECT_EQ(PixelBytes(bitmap, 1, 0), "1 2 3 255");
}

TEST(Bitmap, ResizeKeepsTheSharedAreaAndClearsTheRest) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(2, 2);
  SetPixel32(bitmap, 0, 0, 1, 1, 1, 1);
  SetPixel32(bitmap, 1, 1, 2, 2, 2, 2);
  // Going from 2x2 to 3x1 keeps only the overlap, columns 0 and 1 of row 0. Pixel (0,0) survives,
  // the new column 2 is zero, and row 1 with pixel (1,1) is discarded.
  bitmap.SetSize(3, 1);
  EXPECT_EQ(PixelBytes(bitmap, 0, 0), "1 1 1 1");
  EXPECT_EQ(PixelBytes(bitmap, 2, 0), "0 0 0 0");
  bitmap.SetHeight(2);
  EXPECT_EQ(PixelBytes(bitmap, 1, 1), "0 0 0 0") << "the cut row does not come back";
  // A size of zero releases the handle rather than keeping a zero-sized section.
  bitmap.SetSize(0, 0);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Handle(), nullptr);
}

TEST(Bitmap, AssignCopiesFormatSizeAndPixelsIndependently) {
  TBitmap source;
  source.SetPixelFormat(pf32bit);
  source.SetSize(2, 1);
  SetPixel32(source, 1, 0, 9, 8, 7, 6);
  TBitmap copy;  // 24 bits, empty
  copy.Assign(source);
  EXPECT_EQ(copy.PixelFormat(), pf32bit);
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(copy.Height(), 1);
  // Assign builds its own section instead of sharing the source's handle, so the later write to
  // source leaves the copy as it was.
  EXPECT_NE(copy.Handle(), source.Handle());
  EXPECT_EQ(PixelBytes(copy, 1, 0), "9 8 7 6");
  SetPixel32(source, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(PixelBytes(copy, 1, 0), "9 8 7 6");
  // Assigning a bitmap to itself must not free its pixels before reading them.
  copy.Assign(copy);
  EXPECT_EQ(PixelBytes(copy, 1, 0), "9 8 7 6");
  // Assigning an empty bitmap also resets the format to the default pf24bit.
  copy.Assign(TBitmap());
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(copy.PixelFormat(), pf24bit);
}

// Paints the form's client area into a 32-bit memory bitmap (WM_PRINTCLIENT).
class ClientCapture {
 public:
  // The size is set before selecting, because the target needs a handle first. The target stays
  // selected while the form paints through SendMessageA, and the guards deselect it and free the
  // DC when the constructor returns. After that, m_target holds the captured pixels.
  ClientCapture(TForm& form, int width, int height) {
    m_target.SetPixelFormat(pf32bit);
    m_target.SetSize(width, height);
    HDC screen = GetDC(nullptr);
    win32::MemoryDcHandle dc(CreateCompatibleDC(screen));
    ReleaseDC(nullptr, screen);
    win32::SelectionGuard selected(dc.Get(), m_target.Handle());
    SendMessageA(form.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
  }
  // Blue, green, red of one pixel as 0xRRGGBB.
  unsigned Colour(int x, int y) const {
    const std::uint8_t* p = m_target.ScanLine(y) + x * 4;
    // For example, bytes 0, 0, 255 (blue, green, red) give 0xFF0000, which is red.
    return (unsigned{p[2]} << 16) | (unsigned{p[1]} << 8) | p[0];
  }

 private:
  TBitmap m_target;
};

TEST(Image, PaintsItsPictureOnTheForm) {
  // Untouched means the captured pixel reads as 0, the cleared value of the capture bitmap.
  constexpr unsigned Red = 0xFF0000, Blue = 0x0000FF, Untouched = 0;
  const struct {
    const char* name;
    bool stretch, visible;
    int x, y;
    unsigned colour;
  } cases[] = {
      {"stretched left half", true, true, 12, 15, Red},
      {"stretched right half", true, true, 45, 15, Blue},
      {"stretched, outside the image", true, true, 55, 15, Untouched},
      {"unstretched first pixel", false, true, 10, 10, Red},
      {"unstretched second pixel", false, true, 11, 10, Blue},
      {"unstretched, past the picture", false, true, 12, 10, Untouched},
      {"hidden image", true, false, 12, 15, Untouched},
  };
  // The image covers x 10 to 49 and y 10 to 29. Stretched, the 2-pixel picture fills 40 columns,
  // so x 12 is red, x 45 is blue and x 55 lies outside the image. Unstretched, it is drawn at its
  // own size from (10, 10), so x 10 is red, x 11 is blue and x 12 is past the picture.
  for (const auto& c : cases) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 64, 32);
    auto* image = new TImage(&form);  // owned and placed by the form
    ASSERT_EQ(image->Parent(), &form) << c.name;
    image->SetBounds(10, 10, 40, 20);
    image->SetStretch(c.stretch);
    image->SetVisible(c.visible);
    // Picture returns the image's own bitmap, which is edited in place.
    TBitmap& picture = image->Picture();
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(2, 1);
    // Red in blue, green, red, alpha order is 0, 0, 255, 255. The next pixel is blue.
    SetPixel32(picture, 0, 0, 0, 0, 255, 255);
    SetPixel32(picture, 1, 0, 255, 0, 0, 255);
    ClientCapture capture(form, 64, 32);
    EXPECT_EQ(capture.Colour(c.x, c.y), c.colour) << c.name;
  }
}

TEST(Image, DeletedImageIsNoLongerPainted) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 16, 16);
  auto* image = new TImage(&form);
  image->SetBounds(0, 0, 16, 16);
  image->Picture().SetSize(1, 1);
  // The picture keeps the default 24-bit format, so three bytes of 0xFF make one white pixel.
  std::memset(image->Picture().ScanLine(0), 0xFF, 3);
  EXPECT_EQ(ClientCapture(form, 16, 16).Colour(0, 0), 0xFFFFFFu);
  delete image;
  // Deleting the image removes it from the form's components, so the next capture finds nothing
  // painted at (0,0).
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(ClientCapture(form, 16, 16).Colour(0, 0), 0u);
}

}  // namespace
}  // namespace formkit
