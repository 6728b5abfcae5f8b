// Locale-aware lower-casing follows the process's default locale: under a
// Turkish locale "I" lower-cases to a dotless i. ICU takes the locale from
// the environment even when the C library lacks it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/rtl/LocaleCase.h"
#include "tests/support/Platform.h"

namespace {

// Set before anything asks ICU for its default locale.
// Windows takes the user's locale from outside the process: the test runner
// starts it under the Turkish one (Wine reads LC_ALL when a process starts).
const bool kTurkish = testplatform::kWindows
                          ? std::getenv("LC_ALL") && std::string(std::getenv("LC_ALL")) == "tr_TR.UTF-8"
                          : testplatform::SetEnv("LC_ALL", "tr_TR.UTF-8");

TEST(LocaleCaseTurkish, CapitalIHasNoDot) {
  ASSERT_TRUE(kTurkish);
  EXPECT_EQ(rtl::AnsiLowerCase(u"TIME"), u"t\u0131me");
  EXPECT_EQ(rtl::AnsiLowerCase(u"T\u0130ME"), u"time");
  EXPECT_FALSE(rtl::AnsiSameText(u"TIME", u"time"));
  EXPECT_TRUE(rtl::AnsiSameText(u"T\u0130ME", u"time"));
}

}  // namespace
