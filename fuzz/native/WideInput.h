// Fuzz input bytes as the wide text the readers take: UTF-16 code units in wchar_t,
// as on Windows (here wchar_t is wider, and holds them unchanged).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fuzz {

// Strict UTF-8 (a leading byte-order mark dropped), as the movie-file reader decodes
// its file; nothing when the bytes are not UTF-8.
std::optional<std::wstring> StrictUtf8(const uint8_t* data, size_t size);

// UTF-8 where it is well formed; every other byte becomes a lone surrogate
// (0xDC80 + byte), so that any code unit a caller might pass can occur.
std::wstring LenientUtf8(const uint8_t* data, size_t size);

}  // namespace fuzz
