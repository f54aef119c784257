/*
 * Turns a host's invoke request, a function name plus a text argument, into a MovieCommand, and
 * maps a command back to the externalCommand form it takes. ToMovieCommand dispatches on the
 * function name. set2Digit values go through the lenient ParseNumber. externalCommand arguments go
 * through ParseExternalCommand, whose levels must first pass the strict ParseLevel before
 * ParseNumber converts them. FormOf then tells a level form from a plain one by whether number is
 * set.
 */
#include "animplayer/movie/MovieCommand.h"

#include <cwctype>
#include <limits>

namespace animplayer {
namespace {

// Strips whitespace at both ends as iswspace judges it in the current C locale; an all-space input
// becomes empty.
std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
  while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number with an optional sign that fits in 32 bits, and nothing else.
std::optional<int32_t> ParseNumber(std::wstring_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }
  // At most ten digits keeps the int64 accumulator far from overflow, so the 32-bit check below
  // sees the true value: "-2147483648" passes, "2147483648" fails the range check, and eleven
  // digits fail here.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

// A number as the host's "%d" writes it: an optional minus, then decimal digits
// without leading zeros, within 32 bits.
std::optional<int32_t> ParseLevel(std::wstring_view text) {
  const bool negative = !text.empty() && text.front() == L'-';
  const std::wstring_view digits = negative ? text.substr(1) : text;
  // Rejects leading zeros and "-0" ("07", "00" and "-0" fail, "0" passes); a '+', a space or an
  // empty text fails here or in the digit loop, so ParseNumber's trimming and sign handling never
  // loosen the rule.
  if (digits.empty() || (digits.front() == L'0' && (digits.size() > 1 || negative))) return std::nullopt;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
  }
  return ParseNumber(text);
}

// The argument exactly as the host writes one of its commands; nothing else is one.
std::optional<MovieCommand> ParseExternalCommand(std::wstring_view argument) {
  static const struct {
    const wchar_t* text;
    CommandKind kind;
  } kPlain[] = {{L"show", CommandKind::Show}, {L"end", CommandKind::End}, {L"in", CommandKind::In},
                {L"out", CommandKind::Out}};
  for (const auto& command : kPlain) {
    // Plain commands must equal the whole argument, so a bare "show" is caught here before the
    // "show " prefix below is tried.
    if (argument == command.text) return MovieCommand{command.kind, std::nullopt, {}};
  }
  static const struct {
    const wchar_t* prefix;
    CommandKind kind;
  } kWithLevel[] = {{L"show ", CommandKind::Show}, {L"play ", CommandKind::Play}, {L"End ", CommandKind::End}};
  for (const auto& command : kWithLevel) {
    const std::wstring_view prefix = command.prefix;
    // The prefixes include their trailing space. Once one matches, a bad level ends the search
    // with nothing, since no other prefix can match the same argument: "show x" gives nothing.
    if (argument.substr(0, prefix.size()) != prefix) continue;
    const std::optional<int32_t> level = ParseLevel(argument.substr(prefix.size()));
    if (!level) return std::nullopt;
    return MovieCommand{command.kind, level, {}};
  }
  return std::nullopt;
}

}  // namespace

std::optional<MovieCommand> ToMovieCommand(const InvokeRequest& request) {
  if (request.function == L"changeLabel") return MovieCommand{CommandKind::SetLabel, std::nullopt, request.argument};
  if (request.function == L"changeContent") return MovieCommand{CommandKind::SetContent, std::nullopt, request.argument};
  if (request.function == L"set2Digit") {
    // Unlike externalCommand levels, the set2Digit value may carry surrounding spaces, a '+' or
    // leading zeros: " +05 " gives 5.
    const std::optional<int32_t> value = ParseNumber(request.argument);
    if (!value) return std::nullopt;
    return MovieCommand{CommandKind::SetDigits, value, {}};
  }
  if (request.function == L"externalCommand") return ParseExternalCommand(request.argument);
  return std::nullopt;
}

}  // namespace animplayer

namespace animplayer {

std::optional<CommandForm> FormOf(const MovieCommand& command) {
  switch (command.kind) {
    // A Show or End carrying a number is the level form; Play is only built with a level by
    // ParseExternalCommand.
    case CommandKind::Show: return command.number ? CommandForm::ShowLevel : CommandForm::Show;
    case CommandKind::End: return command.number ? CommandForm::EndLevel : CommandForm::End;
    case CommandKind::Play: return CommandForm::PlayLevel;
    case CommandKind::In: return CommandForm::In;
    case CommandKind::Out: return CommandForm::Out;
    case CommandKind::SetLabel:
    case CommandKind::SetContent:
    case CommandKind::SetDigits: break;
  }
  return std::nullopt;
}

}  // namespace animplayer
