#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Only on Linux does the locale's codeset stand in for the ANSI code page.
#ifndef _WIN32
TEST(CodePage, AsciiLocaleStandsInAsWindows1252) {
  EXPECT_EQ(rtl::AnsiCodePageNameForCodeset("ANSI_X3.4-1968"), "windows-1252");
  EXPECT_EQ(rtl::AnsiCodePageNameForCodeset("UTF-8"), "UTF-8");
  EXPECT_EQ(rtl::AnsiCodePageNameForCodeset("ISO-8859-15"), "ISO-8859-15");
}
#endif

TEST(CodePage, Windows1252ReplacesMissingCharactersWithQuestionMark) {
  const rtl::CodePage cp("windows-1252");
  EXPECT_FALSE(cp.IsUtf8());
  EXPECT_EQ(cp.Encode(u"P\u00e3o \u20ac \u4e2d"), "P\xe3o \x80 ?");
  EXPECT_EQ(cp.Encode(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(cp.Decode("P\xe3o \x80"), u"P\u00e3o \u20ac");
}

// A single-byte code page writes one byte per UTF-16 unit, so the byte
// offsets of a fixed-width record are its UTF-16 offsets whatever the text.
TEST(CodePage, SingleByteCodePagesWriteOneBytePerUnit) {
  static const struct {
    const char16_t* text;
    const char* windows1252;
    const char* latin1;
    const char* latin9;
  } cases[] = {
      {u"a\u200bb", "a?b", "a?b", "a?b"},                          // zero width space
      {u"\ufeffx\u2060", "?x?", "?x?", "?x?"},                     // BOM, word joiner
      {u"\u2764\ufe0f", "??", "??", "??"},                         // variation selector
      {u"\U000e0001\U000e0067", "????", "????", "????"},           // tag characters
      {u"\U0001f600 ok", "?? ok", "?? ok", "?? ok"},               // astral: one per half
      {u"\u00ad\u034f\u180e", "\xad??", "\xad??", "\xad??"},       // soft hyphen is mapped
      {u"\u20ac\u00a4\u4e2d", "\x80\xa4?", "?\xa4?", "\xa4??"},
  };
  const rtl::CodePage windows1252("windows-1252"), latin1("ISO-8859-1"), latin9("ISO-8859-15");
  for (const auto& c : cases) {
    const std::u16string text = c.text;
    EXPECT_EQ(windows1252.Encode(text), c.windows1252);
    EXPECT_EQ(latin1.Encode(text), c.latin1);
    EXPECT_EQ(latin9.Encode(text), c.latin9);
  }
  // Lone surrogates, at either end and in the middle.
  const std::u16string lone = {0xd800, u'a', 0xdc00, 0xdbff};
  EXPECT_EQ(windows1252.Encode(lone), "?a??");
  EXPECT_EQ(latin1.Encode(lone), "?a??");
}

TEST(CodePage, Utf8) {
  const rtl::CodePage cp("UTF-8");
  EXPECT_TRUE(cp.IsUtf8());
  EXPECT_EQ(cp.Encode(u"\u00e7\u4e2d\u200b\U0001f600"),
            "\xc3\xa7\xe4\xb8\xad\xe2\x80\x8b\xf0\x9f\x98\x80");
  EXPECT_EQ(cp.Decode("\xc3\xa7"), u"\u00e7");
}

TEST(CodePage, UnknownNameFallsBackTo1252) {
  const rtl::CodePage cp("no-such-codeset");
  EXPECT_EQ(cp.Encode(u"\u00e9"), "\xe9");
}

}  // namespace
