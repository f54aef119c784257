/*
 * Decodes UTF-8 one sequence at a time into UTF-16 code units held in wchar_t. Decode checks a
 * single sequence and Append writes one or two units for it. StrictUtf8 gives up at the first bad
 * sequence. LenientUtf8 maps each bad byte to a lone surrogate and goes on with the next byte.
 */
#include "WideInput.h"

namespace fuzz {
namespace {

// The code point of the well-formed sequence at `at`, and its length; nothing when
// the bytes there are not one.
std::optional<char32_t> Decode(const uint8_t* data, size_t size, size_t at, size_t& length) {
  const uint8_t lead = data[at];
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  size_t count;
  char32_t point, minimum;
  if ((lead & 0xE0) == 0xC0) {
    count = 2, point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3, point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4, point = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the input is rejected.
  if (size - at < count) return std::nullopt;
  for (size_t i = 1; i < count; ++i) {
    if ((data[at + i] & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (data[at + i] & 0x3F);
  }
  // Overlong forms, values past U+10FFFF and surrogates are refused. For example, C0 80 decodes to
  // 0, which is below 0x80.
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
  length = count;
  return point;
}

void Append(std::wstring& text, char32_t point) {
  if (point < 0x10000) {
    text += static_cast<wchar_t>(point);
    return;
  }
  point -= 0x10000;
  // For U+1F600, the subtraction leaves 0xF600, which gives D83D and DE00.
  text += static_cast<wchar_t>(0xD800 + (point >> 10));
  text += static_cast<wchar_t>(0xDC00 + (point & 0x3FF));
}

}  // namespace

std::optional<std::wstring> StrictUtf8(const uint8_t* data, size_t size) {
  size_t at = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
  std::wstring text;
  while (at < size) {
    size_t length = 0;
    const std::optional<char32_t> point = Decode(data, size, at, length);
    if (!point) return std::nullopt;
    Append(text, *point);
    at += length;
  }
  return text;
}

std::wstring LenientUtf8(const uint8_t* data, size_t size) {
  std::wstring text;
  size_t at = 0;
  while (at < size) {
    size_t length = 0;
    if (const std::optional<char32_t> point = Decode(data, size, at, length)) {
      Append(text, *point);
      at += length;
    } else {
      // 0xFF becomes 0xDD7F. Only one byte is consumed, so the next byte is tried as a lead.
      text += static_cast<wchar_t>(0xDC80 + data[at]);
      ++at;
    }
  }
  return text;
}

}  // namespace fuzz
