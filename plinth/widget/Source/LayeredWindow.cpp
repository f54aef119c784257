/*
 * Turns top-level windows into layered windows in one of two ways: with a colour key and a
 * constant opacity through SetLayeredWindowAttributes (LayeredWindowMaker::Apply), or with the
 * contents of a bitmap through UpdateLayeredWindow (PerPixelLayeredWindowBase::Update). Each
 * system function is looked up in the already loaded user32 when its object is constructed, and
 * IsEnabled, which the methods assert, reports whether the lookup succeeded. The detail helpers
 * are the only code that writes the WS_EX_LAYERED and WS_EX_TRANSPARENT bits; they write only when
 * those bits differ, and they force a full redraw when layering is dropped.
 * TPerPixelLayeredWindowMaker supplies GetBitmapHandle for formkit bitmaps.
 */
#include "plinth/widget/Source/LayeredWindow.h"

#include "formkit/Assert.h"
#include "formkit/Bitmap.h"
#include "formkit/WinControl.h"
#include "win32/Handles.h"

namespace plinth {

namespace {

// A function of the loaded user32.dll, or null when the module or the function
// is not there. user32 is never loaded here: a GUI program has it already.
template <class Function>
Function User32Function(const char* name) {
  // GetModuleHandleA neither loads the module nor adds a reference, so the result is null when
  // user32 is absent from the process.
  HMODULE user32 = GetModuleHandleA("user32.dll");
  if (!user32) return nullptr;
  // Through the generic function type, which converts to any other without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

// With a null handle the result stays all zero, so bmBitsPixel reads 0 (never 32) and the width
// and height read 0.
BITMAP BitmapInfo(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap) GetObjectA(bitmap, sizeof info, &info);
  return info;
}

// Only the colour part of a key reaches the system.
COLORREF ColourOf(COLORREF key) { return key & 0x00FFFFFF; }

}  // namespace

namespace detail {

// Changes only the layered and click-through bits and keeps every other extended bit. Returns
// whether it wrote the style. Example: the style already has WS_EX_LAYERED and the call passes
// layered=true, clickThrough=false; the masked bits equal the wanted bits, so nothing is written
// and it returns false.
bool SetLayeredStyle(HWND window, bool layered, bool clickThrough) {
  constexpr LONG_PTR managed = WS_EX_LAYERED | WS_EX_TRANSPARENT;
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
  const LONG_PTR wanted = (layered ? WS_EX_LAYERED : 0) | (clickThrough ? WS_EX_TRANSPARENT : 0);
  if ((style & managed) == wanted) return false;
  SetWindowLongPtrA(window, GWL_EXSTYLE, (style & ~managed) | wanted);
  return true;
}

// Redraws only when the style actually changed, so removing layering from a window that is already
// plain neither writes nor paints. RDW_ALLCHILDREN invalidates the children too.
void RemoveLayering(HWND window, bool clickThrough) {
  if (SetLayeredStyle(window, false, clickThrough))
    RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace detail

// The pointer stays null when user32 or the export is missing, and IsEnabled then returns false.
LayeredWindowMaker::LayeredWindowMaker()
    : m_setLayeredWindowAttributes(User32Function<SetLayeredWindowAttributesFunc>("SetLayeredWindowAttributes")) {}

LayeredWindowMaker::~LayeredWindowMaker() = default;

bool LayeredWindowMaker::IsEnabled() const { return m_setLayeredWindowAttributes != nullptr; }

// Settings take effect only here; changing them afterwards leaves the window untouched until the
// next Apply. When neither the key nor the opacity is used, layering is removed and the
// click-through bit is still set as asked.
void LayeredWindowMaker::Apply(HWND window) {
  ZR_ASSERT(IsEnabled());
  const COLORREF key = ColourOf(m_colorKey);
  if (!m_useColorKey && !m_useAlpha) {
    detail::RemoveLayering(window, m_clickThrough);
    return;
  }
  // The window must already be layered before its layered attributes are set, so the style comes
  // first.
  detail::SetLayeredStyle(window, true, m_clickThrough);
  const DWORD flags = (m_useColorKey ? LWA_COLORKEY : 0) | (m_useAlpha ? LWA_ALPHA : 0);
  m_setLayeredWindowAttributes(window, key, m_alpha, flags);
}

PerPixelLayeredWindowBase::PerPixelLayeredWindowBase()
    : m_updateLayeredWindow(User32Function<UpdateLayeredWindowFunc>("UpdateLayeredWindow")) {}

PerPixelLayeredWindowBase::~PerPixelLayeredWindowBase() = default;

bool PerPixelLayeredWindowBase::IsEnabled() const { return m_updateLayeredWindow != nullptr; }

// The per-pixel path needs both a 32-bit bitmap and m_usePerPixelAlpha. Example: a 24-bit bitmap
// with per-pixel alpha requested, no constant alpha and no key falls into the first branch and has
// its layering removed.
void PerPixelLayeredWindowBase::Update(HWND window, const formkit::TObject& source) {
  ZR_ASSERT(IsEnabled());
  HBITMAP bitmap = GetBitmapHandle(source);
  const bool perPixel = BitmapInfo(bitmap).bmBitsPixel == 32 && m_usePerPixelAlpha;
  if (!m_useAlpha && !perPixel) {
    if (m_useColorKey) {
      UpdateWithColorKey(window, bitmap);
    } else {
      detail::RemoveLayering(window, m_clickThrough);
    }
    return;
  }
  // The bitmap's alpha stays in use even when only the constant opacity is wanted.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The constant opacity replaces 255 only when it is enabled. Otherwise the bitmap's own alpha
  // alone decides what shows.
  if (m_useAlpha) blend.SourceConstantAlpha = m_alpha;
  detail::SetLayeredStyle(window, true, m_clickThrough);
  CallUpdateLayeredWindow(window, bitmap, blend, ULW_ALPHA);
}

// Reached only when neither a constant opacity nor per-pixel alpha applies.
void PerPixelLayeredWindowBase::UpdateWithColorKey(HWND window, HBITMAP bitmap) {
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  detail::SetLayeredStyle(window, true, m_clickThrough);
  CallUpdateLayeredWindow(window, bitmap, blend, ULW_COLORKEY);
}

// The window keeps its current screen top-left and takes the bitmap's size; for example, a 40x30
// bitmap makes the window 40x30. The bitmap is drawn from its origin out of a memory DC compatible
// with the window's DC.
void PerPixelLayeredWindowBase::CallUpdateLayeredWindow(HWND window, HBITMAP bitmap, BLENDFUNCTION blend,
                                                        DWORD flags) {
  const COLORREF key = ColourOf(m_colorKey);
  POINT source{0, 0};
  win32::WindowDc destination(window);
  win32::MemoryDcHandle memory(CreateCompatibleDC(destination.Get()));
  RECT bounds{};
  GetWindowRect(window, &bounds);
  POINT position{bounds.left, bounds.top};
  const BITMAP info = BitmapInfo(bitmap);
  SIZE size{info.bmWidth, info.bmHeight};
  // This is declared after the memory DC, so the selection is undone before that DC is destroyed,
  // because locals are destroyed in reverse order.
  win32::SelectionGuard selected(memory.Get(), bitmap);
  m_updateLayeredWindow(window, destination.Get(), &position, &size, memory.Get(), &source, key, &blend, flags);
}

void TPerPixelLayeredWindowMaker::Update(formkit::TWinControl& control, const formkit::TBitmap& bitmap) {
  Update(control.Handle(), bitmap);
}

// A dynamic_cast to a reference throws std::bad_cast when source is not a formkit TBitmap.
HBITMAP TPerPixelLayeredWindowMaker::GetBitmapHandle(const formkit::TObject& source) const {
  return dynamic_cast<const formkit::TBitmap&>(source).Handle();
}

}  // namespace plinth
