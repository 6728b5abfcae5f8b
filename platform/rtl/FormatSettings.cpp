/*
 * Gives the process-wide format settings, read once from the default locale on first use.
 */
#include "platform/rtl/FormatSettings.h"

namespace rtl {

const TFormatSettings& FormatSettings() {
  static const TFormatSettings settings = TFormatSettings::FromLocale("");
  return settings;
}

}  // namespace rtl
