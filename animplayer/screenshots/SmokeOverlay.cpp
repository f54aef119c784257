/*
 * Shows a picture over the whole primary screen in a topmost layered window that never takes focus
 * and has one fixed opacity. Create decodes the PNG through a file-reading callback into bottom-up
 * 32-bit rows, registers the window class and creates the window with the new object as its
 * creation parameter. WindowProc stores that pointer on the window and routes WM_PAINT to Paint,
 * which stretches the rows over the client area. The destructor detaches the pointer so that
 * messages arriving while the window is torn down no longer reach the object.
 */
#include "animplayer/screenshots/SmokeOverlay.h"

#include "pngio/pngio.h"

namespace screenshots {
namespace {

constexpr wchar_t kClassName[] = L"ZentrikScreenshotOverlay";

// Read callback for the PNG reader: returns the number of bytes read, or 0 when ReadFile fails.
uint32_t __stdcall ReadFromFile(void* context, void* buffer, uint32_t count) {
  DWORD read = 0;
  return ReadFile(static_cast<HANDLE>(context), buffer, count, &read, nullptr) ? read : 0;
}

}  // namespace

std::unique_ptr<SmokeOverlay> SmokeOverlay::Create(const std::wstring& picturePath, BYTE opacity) {
  win32::FileHandle file(
      CreateFileW(picturePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  PngData d{};
  if (!ReadPngEx(&d, ReadFromFile, file.Get())) return nullptr;
  // The decoded rows go back to the library on every path.
  const win32::ScopeExit freeRows([&] { FreePngData(&d); });
  std::unique_ptr<SmokeOverlay> overlay(new SmokeOverlay());
  overlay->m_width = static_cast<int>(d.width);
  overlay->m_height = static_cast<int>(d.height);
  overlay->m_pixels.resize(static_cast<size_t>(d.width) * d.height * 4);
  // Three samples per pixel unless the picture has alpha; the alpha sample is then stepped over
  // and not used.
  const uint32_t samples = d.colorType == kPngColorTypeRgba ? 4 : 3;
  for (uint32_t y = 0; y < d.height; ++y) {
    // As the program's form draws it: the colours as they are, the alpha unused.
    uint8_t* out = &overlay->m_pixels[static_cast<size_t>(d.height - 1 - y) * d.width * 4];
    const uint8_t* in = d.rows[y];
    for (uint32_t x = 0; x < d.width; ++x, in += samples, out += 4) {
      // The PNG gives R, G, B; a 32-bit BI_RGB DIB expects B, G, R, so the first and third samples
      // swap.
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 255;
    }
  }

  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  overlay->m_window.Reset(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName,
                                          L"FlashOsdForm", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                          GetModuleHandleW(nullptr), overlay.get()));
  if (!overlay->m_window) return nullptr;
  // LWA_ALPHA fades the whole window evenly by `opacity`, where 255 is opaque; the per-pixel alpha
  // plays no part.
  SetLayeredWindowAttributes(overlay->Window(), 0, opacity, LWA_ALPHA);
  ShowWindow(overlay->Window(), SW_SHOWNOACTIVATE);
  UpdateWindow(overlay->Window());
  return overlay;
}

SmokeOverlay::~SmokeOverlay() {
  // The destructor body runs before the handle member destroys the window, so clearing the pointer
  // here makes WindowProc see null and fall back to default handling.
  if (m_window) SetWindowLongPtrW(m_window.Get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK SmokeOverlay::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is the first message that carries the creation parameter; storing it here lets
  // every later message find the object.
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  auto* overlay = reinterpret_cast<SmokeOverlay*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (overlay != nullptr && message == WM_PAINT) {
    overlay->Paint();
    return 0;
  }
  // Reports the background as erased: Paint covers the whole client area, so there is no blank
  // fill first.
  if (message == WM_ERASEBKGND) return 1;
  // Clicks on the overlay leave the active window as it is, matching WS_EX_NOACTIVATE.
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProcW(window, message, wParam, lParam);
}

void SmokeOverlay::Paint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(m_window.Get(), &ps);
  RECT client{};
  GetClientRect(m_window.Get(), &client);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = m_width;
  info.bmiHeader.biHeight = m_height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // HALFTONE gives a smoothed stretch, and the brush origin has to be set again after choosing
  // that mode.
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, m_width, m_height, m_pixels.data(), &info, DIB_RGB_COLORS,
                SRCCOPY);
  EndPaint(m_window.Get(), &ps);
}

}  // namespace screenshots
