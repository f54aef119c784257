#include "oc/FrequencyCommit.h"

#include "oc/CompanionMessage.h"

namespace {
constexpr UINT FrequencyCommitMessage = WM_USER + 36;  // lParam: frequency index
}

bool FrequencyCommit::Send() const {
  // Without a window there is nobody to wait for.
  if (m_helperWindow == nullptr) return false;
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(m_helperWindow, FrequencyCommitMessage, CompanionSentinel, static_cast<LPARAM>(m_index),
                             SMTO_ABORTIFHUNG, TimeoutMs, &result) != 0;
}
