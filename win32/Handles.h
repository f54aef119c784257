// Owning handles and guards for every tree of the project: the program, its
// framework and libraries, the maker's stand-in libraries and the simulated board.
// Header only, so that each DLL and program builds it in without linking anything.
//
// One owning-handle template serves every kind of handle: each kind is a one-line
// alias naming its close function and its "no handle" value, so that null-handle
// kinds (windows, GDI objects, kernel objects) and INVALID_HANDLE_VALUE kinds
// (files, searches) stay distinct. Guards put temporary state back on every path;
// ScopeExit covers a one-off clean-up.
#pragma once

#include <windows.h>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace win32 {

template <class T, auto Close, auto Invalid = nullptr>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T handle) : m_handle(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  T Get() const { return m_handle; }
  bool IsValid() const { return m_handle != InvalidValue(); }
  explicit operator bool() const { return IsValid(); }

  // Gives up ownership without closing.
  T Release() { return std::exchange(m_handle, InvalidValue()); }
  // Closes the handle held (if any) and takes `handle`.
  void Reset(T handle = InvalidValue()) {
    T old = std::exchange(m_handle, handle);
    if (old != InvalidValue()) Close(old);
  }

  static T InvalidValue() {
    if constexpr (std::is_same_v<decltype(Invalid), std::nullptr_t>) {
      return nullptr;
    } else {
      return reinterpret_cast<T>(static_cast<std::intptr_t>(Invalid));
    }
  }

 private:
  T m_handle = InvalidValue();
};

namespace detail {
inline void CloseWindowHandle(HWND h) { DestroyWindow(h); }
inline void CloseGdiObject(HGDIOBJ h) { DeleteObject(h); }
inline void CloseMemoryDc(HDC h) { DeleteDC(h); }
inline void CloseKernelHandle(HANDLE h) { CloseHandle(h); }
inline void CloseModule(HMODULE h) { FreeLibrary(h); }
inline void CloseRegistryKey(HKEY h) { RegCloseKey(h); }
inline void CloseFindHandle(HANDLE h) { FindClose(h); }
}  // namespace detail

using WindowHandle = UniqueHandle<HWND, detail::CloseWindowHandle>;
using BitmapHandle = UniqueHandle<HBITMAP, detail::CloseGdiObject>;
using FontHandle = UniqueHandle<HFONT, detail::CloseGdiObject>;
using MemoryDcHandle = UniqueHandle<HDC, detail::CloseMemoryDc>;
using KernelHandle = UniqueHandle<HANDLE, detail::CloseKernelHandle>;
// INVALID_HANDLE_VALUE (-1) is what CreateFile returns on failure.
using FileHandle = UniqueHandle<HANDLE, detail::CloseKernelHandle, -1>;
using ModuleHandle = UniqueHandle<HMODULE, detail::CloseModule>;
using RegistryKey = UniqueHandle<HKEY, detail::CloseRegistryKey>;
// FindFirstFile reports failure with INVALID_HANDLE_VALUE too.
using FindHandle = UniqueHandle<HANDLE, detail::CloseFindHandle, -1>;

// Puts back the object that was selected into a device context, on every path.
class SelectionGuard {
 public:
  SelectionGuard(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
  SelectionGuard(const SelectionGuard&) = delete;
  SelectionGuard& operator=(const SelectionGuard&) = delete;
  ~SelectionGuard() { SelectObject(m_dc, m_previous); }

 private:
  HDC m_dc;
  HGDIOBJ m_previous;
};

// A window's device context (GetDC), released on every path; null when the
// window has none.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (m_dc) ReleaseDC(m_window, m_dc);
  }
  HDC Get() const { return m_dc; }

 private:
  HWND m_window;
  HDC m_dc;
};

// Holds a slim reader/writer lock exclusively for its scope.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;
  ~ExclusiveLock() { ReleaseSRWLockExclusive(&m_lock); }

 private:
  SRWLOCK& m_lock;
};

// Holds a mutex that the caller has acquired and releases it on every path.
class MutexOwnership {
 public:
  explicit MutexOwnership(HANDLE mutex) : m_mutex(mutex) {}
  MutexOwnership(const MutexOwnership&) = delete;
  MutexOwnership& operator=(const MutexOwnership&) = delete;
  ~MutexOwnership() { ReleaseMutex(m_mutex); }

 private:
  HANDLE m_mutex;
};

// Runs a one-off clean-up when the scope is left, on every path:
//   win32::ScopeExit freeRows([&] { FreeRows(&rows); });
template <class CleanUp>
class ScopeExit {
 public:
  explicit ScopeExit(CleanUp cleanUp) : m_cleanUp(std::move(cleanUp)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { m_cleanUp(); }

 private:
  CleanUp m_cleanUp;
};

}  // namespace win32
