#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/rtl/FileName.h"

namespace rtl {
namespace {

constexpr char16_t kEscapedByte = 0xDC00;

}  // namespace

std::u16string FileNameFromBytes(std::string_view bytes) {
  std::u16string name;
  name.reserve(bytes.size());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c < 0) {
      // Only bytes 0x80-0xFF can be ill-formed, so they land on U+DC80-U+DCFF.
      name += static_cast<char16_t>(kEscapedByte + data[start]);
      i = start + 1;
    } else if (U_IS_BMP(c)) {
      name += static_cast<char16_t>(c);
    } else {
      name += U16_LEAD(c);
      name += U16_TRAIL(c);
    }
  }
  return name;
}

std::optional<std::string> FileNameToBytes(std::u16string_view name) {
  std::string bytes;
  bytes.reserve(name.size());
  const auto length = static_cast<int32_t>(name.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(name.data(), i, length, c);
    if (c == 0) return std::nullopt;
    if (c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF) {
      bytes += static_cast<char>(c - kEscapedByte);
      continue;
    }
    if (U_IS_SURROGATE(c)) c = 0xFFFD;  // no byte stands behind it
    uint8_t encoded[U8_MAX_LENGTH];
    int32_t size = 0;
    U8_APPEND_UNSAFE(encoded, size, c);
    bytes.append(reinterpret_cast<const char*>(encoded), size);
  }
  return bytes;
}

}  // namespace rtl
