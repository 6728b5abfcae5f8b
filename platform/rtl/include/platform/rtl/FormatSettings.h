// The process-wide number and date format settings, taken from the user's
// locale when first asked for: on Windows the user's default locale
// (GetLocaleInfoEx), on Linux LC_ALL, LC_NUMERIC, LC_TIME or LANG.
#pragma once

#include <string>

namespace rtl {

struct TFormatSettings {
  char16_t DecimalSeparator = u'.';
  // strftime-style patterns of the locale's date and time (D_FMT, T_FMT; on
  // Windows translated from the short date and time pictures). "%-d" is a
  // day without its leading zero, and so on for the other numbers.
  std::string DateFormat = "%m/%d/%y";
  std::string TimeFormat = "%H:%M:%S";

  // The settings of a locale by name ("" is the user's; "pt_BR.UTF-8" on
  // Linux, "pt-BR" on Windows); the defaults above when the locale is unknown.
  static TFormatSettings FromLocale(const std::string& name);
};

// The process's settings, read once from the user's locale.
const TFormatSettings& FormatSettings();

}  // namespace rtl
