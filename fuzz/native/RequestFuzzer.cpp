// The player's request reader: the text of a request as flash_callFunction takes it
// (refused beyond kMaxRequestChars), read into a function and its argument, then
// into a movie command. What it accepts must keep the reader's bounds, and a command
// must be one of the forms the host writes.
#include "Finding.h"
#include "WideInput.h"

#include "animplayer/movie/InvokeRequest.h"
#include "animplayer/movie/MovieCommand.h"

using namespace animplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = fuzz::LenientUtf8(data, size);
  if (text.size() > kMaxRequestChars) return 0;
  const std::optional<InvokeRequest> request = ParseInvokeRequest(text);
  if (!request) return 0;
  FUZZ_CHECK(!request->function.empty() && request->function.size() <= kMaxFunctionNameChars);
  FUZZ_CHECK(request->argument.size() <= text.size());
  const std::optional<MovieCommand> command = ToMovieCommand(*request);
  if (!command) return 0;
  const std::optional<CommandForm> form = FormOf(*command);
  FUZZ_CHECK(form.has_value() == (request->function == L"externalCommand"));
  if (form) {
    // Read back exactly: the argument is the form with its number as "%d" writes it.
    static const wchar_t* const kWords[] = {L"show", L"show ", L"play ", L"end", L"End ", L"in", L"out"};
    std::wstring expected = kWords[static_cast<size_t>(*form)];
    if (command->number) expected += std::to_wstring(*command->number);
    FUZZ_CHECK(expected == request->argument);
  }
  return 0;
}
