// Locale-aware lower-casing follows the process's default locale: under a
// Turkish locale "I" lower-cases to a dotless i. ICU takes the locale from
// the environment even when the C library lacks it.
#include <gtest/gtest.h>

#include "platform/rtl/LocaleCase.h"
#include "tests/support/Platform.h"

namespace {

// Set before anything asks ICU for its default locale.
const bool kTurkish = testplatform::SetEnv("LC_ALL", "tr_TR.UTF-8");

TEST(LocaleCaseTurkish, CapitalIHasNoDot) {
  // Windows takes the user's locale from the system, never from the process.
  if (testplatform::kWindows) GTEST_SKIP() << "a Windows process cannot switch its user locale";
  ASSERT_TRUE(kTurkish);
  EXPECT_EQ(rtl::AnsiLowerCase(u"TIME"), u"t\u0131me");
  EXPECT_EQ(rtl::AnsiLowerCase(u"T\u0130ME"), u"time");
  EXPECT_FALSE(rtl::AnsiSameText(u"TIME", u"time"));
  EXPECT_TRUE(rtl::AnsiSameText(u"T\u0130ME", u"time"));
}

}  // namespace
