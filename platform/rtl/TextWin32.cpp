// UTF-8 through the OS's own conversion, which substitutes U+FFFD for each
// ill-formed sequence.
#include <windows.h>

#include "platform/rtl/Text.h"

namespace rtl {

std::u16string Utf8ToUtf16(std::string_view text) {
  if (text.empty()) return {};
  std::u16string out(text.size(), u'\0');  // never more units than bytes
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         reinterpret_cast<wchar_t*>(out.data()),
                                         static_cast<int>(out.size()));
  out.resize(length > 0 ? length : 0);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  std::string out(text.size() * 3, '\0');  // a unit never needs more than three bytes
  const int length = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text.data()),
                                         static_cast<int>(text.size()), out.data(),
                                         static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(length > 0 ? length : 0);
  return out;
}

}  // namespace rtl
