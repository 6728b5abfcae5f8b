/*
 * Fetches Windows' message text for an error code into a buffer the system allocates, copies it,
 * frees the buffer and strips trailing blanks and line breaks.
 */
#include <windows.h>

#include "platform/rtl/SystemError.h"

namespace rtl {

std::u16string SystemErrorText(int code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
          FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // On failure text stays null and the message is empty.
  std::u16string message(reinterpret_cast<const char16_t*>(text), text ? length : 0);
  LocalFree(text);
  while (!message.empty() && message.back() <= u' ') message.pop_back();
  return message;
}

}  // namespace rtl
