// Answers the dialogs of an interactive setup or uninstall, so that a test can run
// it as a person would: every new top-level dialog of the process (the wizard, a
// message box) is recorded with its caption and text, in UTF-16 so that every
// language reads right, and answered with its default button (Install on the
// wizard's first page, OK in a message box).
#pragma once

#include "tests/support/ChildProgram.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zrtest {

struct DialogSeen {
  std::wstring caption;
  std::wstring text;  // a message box's text; empty for the wizard
};

// Answers dialogs until `count` were seen or timeoutMs passed; those seen, in order.
std::vector<DialogSeen> AnswerDialogs(const ChildProgram& program, size_t count, DWORD timeoutMs);

}  // namespace zrtest
