/*
 * Small helpers over UTF-16 text: trimming, ASCII-only case changes, decimal output of integers,
 * and integer parsing. Parsing accepts decimal, or hexadecimal after a '$' or '0x' prefix.
 * TryStrToInt does the parsing, and StrToIntDef and StrToInt wrap it with a fallback value or an
 * EConvertError.
 */
#include "platform/rtl/Text.h"

#include <limits>

#include "platform/rtl/Exception.h"

namespace rtl {

// Strips every unit at or below U+0020 from both ends, tabs and line breaks included.
std::u16string Trim(std::u16string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && text[first] <= u' ') ++first;
  while (last > first && text[last - 1] <= u' ') --last;
  return std::u16string(text.substr(first, last - first));
}

// Only a-z change; every other character is left as it is.
std::u16string AsciiUpperCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = c - u'a' + u'A';
  return out;
}

// Only A-Z change; every other character is left as it is.
std::u16string AsciiLowerCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = c - u'A' + u'a';
  return out;
}

std::u16string IntToStr(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::optional<std::int32_t> TryStrToInt(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  // One sign is allowed, after leading spaces only; a trailing space makes the text invalid.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int base = 10;
  if (i < text.size() && text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Text with no digits, such as "", "-" or "$", fails.
  if (i == text.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    int digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else return std::nullopt;
    magnitude = magnitude * base + digit;
    // Stopping past 32 bits keeps magnitude * base from overflowing on long input.
    if (magnitude > 0xFFFFFFFFLL) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // Hexadecimal texts may name the full 32-bit pattern, as the platform allows.
  if (base == 16 && !negative && value <= 0xFFFFFFFFLL) return static_cast<std::int32_t>(value);
  // So "$FFFFFFFF" gives -1, while "4294967295" fails here.
  if (value > std::numeric_limits<std::int32_t>::max() ||
      value < std::numeric_limits<std::int32_t>::min())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::int32_t StrToIntDef(std::u16string_view text, std::int32_t fallback) {
  return TryStrToInt(text).value_or(fallback);
}

std::int32_t StrToInt(std::u16string_view text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw EConvertError(u"'" + std::u16string(text) + u"' is not a valid integer value");
}

}  // namespace rtl
