/*
 * Fills TFormatSettings from a Windows locale. The decimal separator comes from GetLocaleInfoEx,
 * and the short date and time pictures are rewritten as the strftime-style patterns that the date
 * formatting expands. An empty name means the user's default locale.
 */
#include <windows.h>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Text.h"

namespace rtl {
namespace {

std::u16string LocaleInfo(const wchar_t* locale, LCTYPE type) {
  wchar_t buffer[128];
  const int length = GetLocaleInfoEx(locale, type, buffer, 128);
  // The length counts the closing NUL, so 1 is an empty value and 0 is a failure, which includes a
  // value longer than the 128-unit buffer.
  if (length <= 1) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), length - 1);
}

// A Windows date or time picture ("dd/MM/yyyy", "h:mm:ss tt") as the
// strftime-style pattern the date formatting reads; quoted text stays as it is.
std::string PatternOfPicture(std::u16string_view picture) {
  std::u16string pattern;
  for (std::size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    // The length of the run of equal letters picks the conversion: "d" gives %-d and "dd" gives
    // %d.
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    const bool two = run >= 2;
    switch (c) {
      // Any run of two or more gives the padded form.
      case u'd': pattern += two ? u"%d" : u"%-d"; break;
      case u'M': pattern += two ? u"%m" : u"%-m"; break;
      // "y" and "yy" give the two-digit year, and three or more letters give the full year.
      case u'y': pattern += run >= 3 ? u"%Y" : u"%y"; break;
      case u'H': pattern += two ? u"%H" : u"%-H"; break;
      case u'h': pattern += two ? u"%I" : u"%-I"; break;
      case u'm': pattern += two ? u"%M" : u"%-M"; break;
      case u's': pattern += two ? u"%S" : u"%-S"; break;
      case u't': pattern += u"%p"; break;
      // Text between single quotes is copied without its quotes, and an unclosed quote runs to the
      // end of the picture.
      case u'\'': {
        const std::size_t end = picture.find(u'\'', i + 1);
        const std::size_t stop = end == std::u16string_view::npos ? picture.size() : end;
        pattern += picture.substr(i + 1, stop - i - 1);
        i = stop + 1;
        continue;
      }
      // Each literal '%' is doubled so the formatter prints it instead of reading a conversion.
      case u'%': pattern += std::u16string(run * 2, u'%'); break;
      default: pattern += std::u16string(run, c);
    }
    i += run;
  }
  return Utf16ToUtf8(pattern);
}

}  // namespace

TFormatSettings TFormatSettings::FromLocale(const std::string& name) {
  TFormatSettings settings;
  const std::u16string wide = Utf8ToUtf16(name);
  // An empty name selects LOCALE_NAME_USER_DEFAULT; any other name is passed as wide text.
  const wchar_t* locale =
      name.empty() ? LOCALE_NAME_USER_DEFAULT : reinterpret_cast<const wchar_t*>(wide.c_str());
  const std::u16string decimal = LocaleInfo(locale, LOCALE_SDECIMAL);
  if (decimal.size() == 1) settings.DecimalSeparator = decimal[0];
  const std::u16string date = LocaleInfo(locale, LOCALE_SSHORTDATE);
  const std::u16string time = LocaleInfo(locale, LOCALE_STIMEFORMAT);
  if (!date.empty()) settings.DateFormat = PatternOfPicture(date);
  if (!time.empty()) settings.TimeFormat = PatternOfPicture(time);
  return settings;
}

}  // namespace rtl
