/*
 * Compares texts case-insensitively under the default locale's lower-casing, testing exact
 * equality first to skip the mapping.
 */
#include "platform/rtl/LocaleCase.h"

namespace rtl {

bool AnsiSameText(std::u16string_view a, std::u16string_view b) {
  return a == b || AnsiLowerCase(a) == AnsiLowerCase(b);
}

}  // namespace rtl
