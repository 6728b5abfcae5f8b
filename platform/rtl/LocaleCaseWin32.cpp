/*
 * Lower-cases text with LCMapStringEx for the user's default locale. It first asks for the output
 * length, then maps into a buffer of that size, and any failure becomes an EOSError built from
 * GetLastError.
 */
#include <windows.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/LocaleCase.h"

namespace rtl {

std::u16string AnsiLowerCase(std::u16string_view text) {
  // Empty input returns early, since its length query would give 0, which is treated as failure
  // below.
  if (text.empty()) return {};
  constexpr DWORD kFlags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
  const auto* source = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int length =
      LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, source, size, nullptr, 0, nullptr, nullptr, 0);
  std::u16string out(length > 0 ? length : 0, u'\0');
  if (length <= 0 ||
      LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, source, size,
                    reinterpret_cast<wchar_t*>(out.data()), length, nullptr, nullptr, 0) != length)
    throw OSError(static_cast<int>(GetLastError()));
  return out;
}

}  // namespace rtl
