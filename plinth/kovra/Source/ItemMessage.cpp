/*
 * Shows a text and caption in an ownerless message box with only an OK button.
 */
#include "plinth/kovra/Source/ItemMessage.h"

#include <windows.h>

namespace plinth {

void ShowItemMessage(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }

}  // namespace plinth
