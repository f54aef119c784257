// One commit of the stepped frequency index to the overclocking companion's helper
// window. It is taken on the main thread from what OcEngine holds and then sent from
// any thread: the companion may be slow or hung, and Send touches nothing else.
#pragma once

#include <windows.h>

#include <cstdint>

class FrequencyCommit {
 public:
  // How long Send waits for the companion at the most.
  static constexpr UINT TimeoutMs = 5000;

  FrequencyCommit(HWND helperWindow, uint32_t index) : m_helperWindow(helperWindow), m_index(index) {}

  // Sends 0x424 with 'U' and the index and waits until the companion has handled
  // it: at most TimeoutMs, and not at all when Windows reports the companion hung.
  // True when it answered; false also when there is no window to send to.
  bool Send() const;

  HWND HelperWindow() const { return m_helperWindow; }
  uint32_t Index() const { return m_index; }

 private:
  HWND m_helperWindow;
  uint32_t m_index;
};
