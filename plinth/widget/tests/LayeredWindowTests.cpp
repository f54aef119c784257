// Constant opacity and per-pixel alpha on real windows.
#include "plinth/widget/Source/LayeredWindow.h"
#include "plinth/widget/tests/TestWindow.h"

#include "formkit/Bitmap.h"
#include "tests/support/CallerTrace.h"

#include <gtest/gtest.h>

namespace plinth {
namespace {

using test::TestWindow;

// These are short names for the two extended-style bits the helpers manage.
constexpr LONG_PTR Layered = WS_EX_LAYERED;
constexpr LONG_PTR Transparent = WS_EX_TRANSPARENT;

// Holds the three values that GetLayeredWindowAttributes reports.
struct Attributes {
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
};

// The caller's location is passed on, so a failure points at the test line that asked. The call
// succeeds only on a layered window whose attributes have been set.
Attributes LayeredAttributes(HWND window, std::source_location caller = std::source_location::current()) {
  const zrtest::CallerTrace trace(caller);
  Attributes attributes;
  EXPECT_TRUE(GetLayeredWindowAttributes(window, &attributes.key, &attributes.alpha, &attributes.flags));
  return attributes;
}

// A fresh maker has the key 0xFFFFFFFF, full opacity and everything off. IsEnabled is true because
// a test process running windows has user32 loaded.
TEST(LayeredWindowMaker, StartsOpaqueWithoutKeyAndFindsTheSystemFunction) {
  LayeredWindowMaker maker;
  EXPECT_TRUE(maker.IsEnabled());
  EXPECT_EQ(maker.ColorKey(), 0xFFFFFFFFu);
  EXPECT_FALSE(maker.UseColorKey());
  EXPECT_FALSE(maker.ClickThrough());
  EXPECT_FALSE(maker.UseAlpha());
  EXPECT_EQ(maker.Alpha(), 255);
}

// Whether the window waits to be painted afterwards. A window that becomes layered
// is repainted by the system itself, so those cases say nothing about Apply.
enum class Paint { Redrawn, NotRedrawn, SystemRepaints };

// Each row gives the starting style, the maker's settings and the expected outcome. Example: for
// "key and opacity, click-through", key 0x12345678 is stored as 0x00345678 because the top byte is
// masked away, and the flags are LWA_ALPHA | LWA_COLORKEY.
TEST(LayeredWindowMaker, ApplyChangesTheStyleOnlyWhenItDiffersAndRedrawsOnlyWhenLayeringIsRemoved) {
  constexpr Paint Redrawn = Paint::Redrawn, NotRedrawn = Paint::NotRedrawn, System = Paint::SystemRepaints;
  const struct {
    const char* name;
    DWORD initialExStyle;
    bool useAlpha, useColorKey, clickThrough;
    BYTE alpha;
    COLORREF key;
    LONG_PTR expectedBits;  // of WS_EX_LAYERED | WS_EX_TRANSPARENT
    bool styleWritten;
    Paint paint;
    DWORD expectedFlags;   // of the layered attributes, when layered
    COLORREF expectedKey;
  } cases[] = {
      {"opacity on a plain window", 0, true, false, false, 229, 0xFFFFFFFF, Layered, true, System, LWA_ALPHA,
       0x00FFFFFF},
      {"opacity on a window layered already", WS_EX_LAYERED, true, false, false, 100, 0xFFFFFFFF, Layered, false,
       NotRedrawn, LWA_ALPHA, 0x00FFFFFF},
      {"colour key 0xFFFFFFFF goes out as 0x00FFFFFF", 0, false, true, false, 255, 0xFFFFFFFF, Layered, true, System,
       LWA_COLORKEY, 0x00FFFFFF},
      {"key and opacity, click-through", 0, true, true, true, 50, 0x12345678, Layered | Transparent, true, System,
       LWA_ALPHA | LWA_COLORKEY, 0x00345678},
      {"click-through added to a layered window", WS_EX_LAYERED, true, false, true, 229, 0xFFFFFFFF,
       Layered | Transparent, true, System, LWA_ALPHA, 0x00FFFFFF},
      {"neither key nor opacity on a layered window", WS_EX_LAYERED, false, false, false, 255, 0xFFFFFFFF, 0, true,
       Redrawn, 0, 0},
      {"neither key nor opacity on a plain window", 0, false, false, false, 255, 0xFFFFFFFF, 0, false, NotRedrawn, 0,
       0},
      {"neither, keeping click-through on a layered one", WS_EX_LAYERED | WS_EX_TRANSPARENT, false, false, true,
       255, 0xFFFFFFFF, Transparent, true, Redrawn, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The window has a child so that the RDW_ALLCHILDREN redraw can be seen on it.
    TestWindow window(40, 40, 200, 120, c.initialExStyle, true);
    // A window created layered shows nothing until its attributes are set, so it starts at full
    // opacity.
    if (c.initialExStyle & WS_EX_LAYERED) SetLayeredWindowAttributes(window.Handle(), 0, 255, LWA_ALPHA);
    // Clears pending paint and the style-write count, so the checks below see only what Apply did.
    window.Settle();
    LayeredWindowMaker maker;
    maker.SetUseAlpha(c.useAlpha);
    maker.SetUseColorKey(c.useColorKey);
    maker.SetClickThrough(c.clickThrough);
    maker.SetAlpha(c.alpha);
    maker.SetColorKey(c.key);
    maker.Apply(window.Handle());

    EXPECT_EQ(window.ExStyle() & (Layered | Transparent), c.expectedBits);
    // A count of 1 means one real style write; 0 means Apply found the bits already right.
    EXPECT_EQ(window.ExStyleWrites(), c.styleWritten ? 1 : 0);
    // Windows that have just become layered are repainted by the system, so their paint state
    // proves nothing.
    if (c.paint != System) {
      EXPECT_EQ(window.NeedsPaint(), c.paint == Redrawn);
      EXPECT_EQ(window.ChildNeedsPaint(), c.paint == Redrawn) << "children are redrawn with the window";
    }
    // Attributes can be read back only while the window is layered.
    if (c.expectedBits & Layered) {
      const Attributes attributes = LayeredAttributes(window.Handle());
      EXPECT_EQ(attributes.flags, c.expectedFlags);
      // Alpha and key are compared only where their flag is in use; otherwise the system's stored
      // value is not checked.
      if (c.useAlpha) {
        EXPECT_EQ(attributes.alpha, c.alpha);
      }
      if (c.useColorKey) {
        EXPECT_EQ(attributes.key, c.expectedKey);
      }
    }
  }
}

// The first Apply with default settings removes layering: one write, and a repaint is pending. The
// second finds the bits already clear, so there are no writes and no repaint.
TEST(LayeredWindowMaker, SecondRemovalNeitherChangesNorRedraws) {
  TestWindow window(40, 40, 200, 120, WS_EX_LAYERED, true);
  SetLayeredWindowAttributes(window.Handle(), 0, 255, LWA_ALPHA);
  window.Settle();
  LayeredWindowMaker maker;
  maker.Apply(window.Handle());
  EXPECT_EQ(window.ExStyleWrites(), 1);
  EXPECT_TRUE(window.NeedsPaint());

  window.Settle();
  maker.Apply(window.Handle());
  EXPECT_EQ(window.ExStyleWrites(), 0);
  EXPECT_FALSE(window.NeedsPaint());
  EXPECT_FALSE(window.ChildNeedsPaint());
}

// SetAlpha changes only the maker. The window keeps 229 until Apply runs again.
TEST(LayeredWindowMaker, SettingsShowOnlyAtTheNextApply) {
  TestWindow window(40, 40, 200, 120);
  LayeredWindowMaker maker;
  maker.SetUseAlpha(true);
  maker.SetAlpha(229);
  maker.Apply(window.Handle());
  maker.SetAlpha(22);
  EXPECT_EQ(LayeredAttributes(window.Handle()).alpha, 229);
  maker.Apply(window.Handle());
  EXPECT_EQ(LayeredAttributes(window.Handle()).alpha, 22);
}

// The pixel format decides whether Update can take the per-pixel path, which only 32-bit allows.
// The size is what the window takes on.
void Shape(formkit::TBitmap& bitmap, formkit::TPixelFormat format, int width, int height) {
  bitmap.SetPixelFormat(format);
  bitmap.SetSize(width, height);
}

// takesBitmapSize is true exactly when UpdateLayeredWindow ran: the window becomes 40x30 at the
// same top-left. When layering is removed instead, it stays 300x200 and waits to be painted.
// Example: a 24-bit bitmap with only per-pixel alpha requested is removed.
TEST(PerPixelLayeredWindow, UpdateShowsTheBitmapOrRemovesLayeringAsTheSettingsSay) {
  const struct {
    const char* name;
    formkit::TPixelFormat format;
    bool perPixel, useAlpha, useColorKey, clickThrough;
    DWORD initialExStyle;
    LONG_PTR expectedBits;
    bool takesBitmapSize;
  } cases[] = {
      {"32-bit with its own alpha", formkit::pf32bit, true, false, false, false, 0, Layered, true},
      {"32-bit, click-through", formkit::pf32bit, true, false, false, true, 0, Layered | Transparent, true},
      {"24-bit with per-pixel alpha asked for: layering removed", formkit::pf24bit, true, false, false, false,
       WS_EX_LAYERED, 0, false},
      {"24-bit with a constant opacity", formkit::pf24bit, true, true, false, false, 0, Layered, true},
      {"24-bit with a colour key", formkit::pf24bit, false, false, true, false, 0, Layered, true},
      {"32-bit without per-pixel alpha and nothing else", formkit::pf32bit, false, false, false, false,
       WS_EX_LAYERED, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window(100, 50, 300, 200, c.initialExStyle);
    if (c.initialExStyle & WS_EX_LAYERED) SetLayeredWindowAttributes(window.Handle(), 0, 255, LWA_ALPHA);
    window.Settle();
    formkit::TBitmap bitmap;
    Shape(bitmap, c.format, 40, 30);
    TPerPixelLayeredWindowMaker maker;
    ASSERT_TRUE(maker.IsEnabled());
    maker.SetUsePerPixelAlpha(c.perPixel);
    maker.SetUseAlpha(c.useAlpha);
    maker.SetUseColorKey(c.useColorKey);
    maker.SetClickThrough(c.clickThrough);
    maker.Update(window.Handle(), bitmap);

    EXPECT_EQ(window.ExStyle() & (Layered | Transparent), c.expectedBits);
    // Whichever path runs, the position must not move.
    const RECT bounds = window.Bounds();
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.top, 50);
    EXPECT_EQ(bounds.right - bounds.left, c.takesBitmapSize ? 40 : 300);
    EXPECT_EQ(bounds.bottom - bounds.top, c.takesBitmapSize ? 30 : 200);
    EXPECT_EQ(window.NeedsPaint(), !c.takesBitmapSize) << "a window that stops being layered is redrawn";
  }
}

// The window is moved after it is created, to show that Update reads the current position rather
// than the original one. The size follows the 120x40 bitmap.
TEST(PerPixelLayeredWindow, KeepsTheWindowWhereItIsNow) {
  TestWindow window(10, 20, 300, 200);
  SetWindowPos(window.Handle(), nullptr, 333, 222, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  formkit::TBitmap bitmap;
  Shape(bitmap, formkit::pf32bit, 120, 40);
  TPerPixelLayeredWindowMaker maker;
  maker.SetUsePerPixelAlpha(true);
  maker.Update(window.Handle(), bitmap);
  const RECT bounds = window.Bounds();
  EXPECT_EQ(bounds.left, 333);
  EXPECT_EQ(bounds.top, 222);
  EXPECT_EQ(bounds.right, 333 + 120);
  EXPECT_EQ(bounds.bottom, 222 + 40);
}

}  // namespace
}  // namespace plinth
