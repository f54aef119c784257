/*
 * Loads a movie from disk. LoadMovie normalises the path, ReadUtf8File reads and decodes the whole
 * file, and ParseMovie builds the Movie. When reading or parsing fails, the movie is null and
 * FallbackContract chooses, from the file name alone, which host calls and commands the player
 * still honours.
 */
#include "animplayer/movie/MovieFile.h"

#include "animplayer/movie/MovieParser.h"
#include "animplayer/movie/WideText.h"
#include "win32/Handles.h"

#include <windows.h>

#include <vector>

namespace animplayer {
namespace {

// Bounds the file before reading, so that any text within kMaxMovieChars UTF-16 units fits; a
// larger file is rejected before anything is allocated.
constexpr DWORD kMaxMovieBytes = kMaxMovieChars * 3;  // UTF-8 takes at most 3 bytes a UTF-16 unit

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::optional<std::wstring> ReadUtf8File(const std::wstring& path) {
  win32::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxMovieBytes) return std::nullopt;
  std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // A single ReadFile must deliver the whole file, so a short read counts as failure; an empty
  // file skips the read.
  if (!bytes.empty() && (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                         read != bytes.size())) {
    return std::nullopt;
  }
  size_t skip = 0;
  // A UTF-8 byte-order mark is dropped; a file holding only the mark decodes to empty text.
  if (bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF') skip = 3;
  const int count = static_cast<int>(bytes.size() - skip);
  if (count == 0) return std::wstring();
  // With MB_ERR_INVALID_CHARS, malformed UTF-8 makes this size query return 0, so damaged text
  // yields nothing instead of replacement characters.
  const int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + skip, count, nullptr, 0);
  if (chars <= 0) return std::nullopt;
  std::wstring text(static_cast<size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + skip, count, text.data(), chars);
  return text;
}

}  // namespace

std::wstring NormaliseMoviePath(std::wstring_view path) {
  std::wstring out;
  out.reserve(path.size());
  size_t i = 0;
  bool afterSeparator = false;
  // A leading pair of separators of either kind becomes "\\", and further separators straight
  // after it are swallowed, so "///server/x" becomes "\\server\x".
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    out = L"\\\\";
    i = 2;
    afterSeparator = true;
  }
  for (; i < path.size(); ++i) {
    if (!IsSeparator(path[i])) {
      out += path[i];
      afterSeparator = false;
    } else if (!afterSeparator) {
      out += L'\\';
      afterSeparator = true;
    }
  }
  return out;
}

std::wstring_view MovieFileName(std::wstring_view path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

MovieContract FallbackContract(std::wstring_view fileName) {
  using F = CommandForm;
  MovieContract contract;
  contract.afterEnd = contract.afterIn = contract.afterOut = true;
  const bool profile =
      EqualsIgnoringCase(fileName, L"ZentrikProfileOn.swf") || EqualsIgnoringCase(fileName, L"ZentrikProfileOff.swf");
  contract.afterShow = profile;
  // The host's own movies answer only their own commands, as the files would say.
  if (profile || EqualsIgnoringCase(fileName, L"QPSAuto.swf") || EqualsIgnoringCase(fileName, L"Warning.swf")) {
    contract.answers = FormsOf({F::Show, F::End});
  } else if (EqualsIgnoringCase(fileName, L"QPSManual.swf")) {
    contract.answers = FormsOf({F::ShowLevel, F::PlayLevel, F::EndLevel});
  } else if (EqualsIgnoringCase(fileName, L"OCTuning.swf")) {
    contract.answers = FormsOf({F::In, F::Out});
  }
  return contract;
}

LoadedMovie LoadMovie(std::wstring_view path) {
  const std::wstring normalised = NormaliseMoviePath(path);
  if (const std::optional<std::wstring> text = ReadUtf8File(normalised)) {
    if (std::optional<Movie> movie = ParseMovie(*text)) {
      // The contract is copied before the Movie is moved into shared storage, so it is read from
      // the intact object.
      const MovieContract contract = movie->contract;
      return {std::make_shared<const Movie>(std::move(*movie)), contract};
    }
  }
  // Missing, unreadable, empty and unparsable files all land here; the name comes from the
  // normalised path, after its last separator.
  return {nullptr, FallbackContract(MovieFileName(normalised))};
}

}  // namespace animplayer
