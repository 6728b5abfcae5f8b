/*
 * Checks where number and date formats come from. Process-wide formatting follows the user's
 * locale, which is made Brazilian here. Named locales are read through FromLocale, and an unknown
 * name falls back to '.' as the decimal separator.
 */
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Variant.h"
#include "rtl/private_locale.h"

namespace {

// Before any test reads the process-wide settings.
const bool kBrazilian = testlocale::UseBrazilianLocale();

TEST(FormatSettings, ProcessSettingsComeFromTheUsersLocale) {
  // The Brazilian checks are only meaningful once the private pt_BR locale was built and selected.
  if (!kBrazilian) GTEST_SKIP() << testlocale::kNoBrazilianLocale;
  EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, u',');
  EXPECT_EQ(rtl::FloatToStr(1234.5), u"1234,5");
  EXPECT_EQ(rtl::VarToUnicodeString(rtl::Variant(-0.25)), u"-0,25");
  // The whole part of a date value is the day and the fraction is the time of day: 45366.5 prints
  // as noon on 15/03/2024, and .75 below gives 18:00:00.
  EXPECT_EQ(rtl::VarToUnicodeString(rtl::Variant::FromDateTime(45366.5)), u"15/03/2024 12:00:00");
  // The comma is read as the decimal separator, so "2,5" becomes 2 rather than failing.
  EXPECT_EQ(rtl::VarToInt32(rtl::Variant(u"2,5")), 2);
}

TEST(FormatSettings, FromLocale) {
  const rtl::TFormatSettings c = rtl::TFormatSettings::FromLocale("C");
  EXPECT_EQ(c.DecimalSeparator, u'.');
  // The formats are strftime-style; %y is a two-digit year, so 2024 prints as 24.
  EXPECT_EQ(c.DateFormat, "%m/%d/%y");
  EXPECT_EQ(c.TimeFormat, "%H:%M:%S");
  EXPECT_EQ(rtl::DateTimeToStr(45366.75, c), u"03/15/24 18:00:00");

  // A locale the system lacks does not throw; the result keeps the '.' default.
  const rtl::TFormatSettings missing = rtl::TFormatSettings::FromLocale("xx_NOWHERE.UTF-8");
  EXPECT_EQ(missing.DecimalSeparator, u'.');

  // Windows has every locale and names it by its language tag; on Linux it
  // is the private build.
  if (!testplatform::kWindows && !kBrazilian) GTEST_SKIP() << testlocale::kNoBrazilianLocale;
  // Windows names the locale by its language tag and Linux by the privately built locale.
  const rtl::TFormatSettings brazil =
      rtl::TFormatSettings::FromLocale(testplatform::kWindows ? "pt-BR" : "pt_BR.UTF-8");
  EXPECT_EQ(brazil.DecimalSeparator, u',');
  EXPECT_EQ(brazil.DateFormat, "%d/%m/%Y");
  EXPECT_EQ(rtl::DateTimeToStr(45366, brazil), u"15/03/2024");
}

}  // namespace
