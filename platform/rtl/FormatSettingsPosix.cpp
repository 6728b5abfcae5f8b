/*
 * Fills TFormatSettings from a POSIX locale. The decimal separator and the date and time patterns
 * come from nl_langinfo_l, decoded from the locale's own codeset. Any value that is missing or
 * cannot be used leaves the default in place.
 */
#include "platform/rtl/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <memory>
#include <type_traits>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Text.h"

namespace rtl {

TFormatSettings TFormatSettings::FromLocale(const std::string& name) {
  TFormatSettings settings;
  const std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&freelocale)> locale(
      newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr)), &freelocale);
  // An unknown locale name gives the defaults unchanged.
  if (!locale) return settings;
  // The radix is in the locale's own codeset and may take several bytes.
  const CodePage codeset(AnsiCodePageNameForCodeset(nl_langinfo_l(CODESET, locale.get())));
  const std::u16string radix = codeset.Decode(nl_langinfo_l(RADIXCHAR, locale.get()));
  // Only a radix of one UTF-16 unit fits DecimalSeparator; a longer one keeps the default.
  if (radix.size() == 1) settings.DecimalSeparator = radix[0];
  const std::string date = Utf16ToUtf8(codeset.Decode(nl_langinfo_l(D_FMT, locale.get())));
  const std::string time = Utf16ToUtf8(codeset.Decode(nl_langinfo_l(T_FMT, locale.get())));
  if (!date.empty()) settings.DateFormat = date;
  if (!time.empty()) settings.TimeFormat = time;
  return settings;
}

}  // namespace rtl
