// The messages of the firmware items (an unsupported conversion, an extra string
// asked for its value): a message box without owner, with an OK button only.
#pragma once

namespace plinth {

void ShowItemMessage(const char* text, const char* caption);

}  // namespace plinth
