/*
 * Checks that file names convert between bytes and UTF-16 without loss: valid UTF-8 decodes as
 * usual, and each byte of an invalid sequence becomes the unit 0xDC00 plus that byte. For example,
 * Latin-1 0xE7 becomes U+DCE7, and converting back yields 0xE7 again.
 */
#include "platform/rtl/FileName.h"

#include <gtest/gtest.h>

namespace {

using rtl::FileNameFromBytes;
using rtl::FileNameToBytes;

TEST(FileName, EveryByteSequenceMakesTheRoundTrip) {
  static const struct {
    std::string bytes;
    std::u16string name;
  } cases[] = {
      {"/srv/loja-a\xc3\xa7\xc3\xa3o/", u"/srv/loja-a\u00e7\u00e3o/"},  // UTF-8
      {"/srv/loja-a\xe7\xe3o/", u"/srv/loja-a\xdce7\xdce3o/"},          // Latin-1 bytes
      {"\xf0\x9f\x98\x80", u"\U0001f600"},
      {"\xc0\xaf", u"\xdcc0\xdcaf"},                                    // overlong "/"
      {"\xed\xa0\x80", u"\xdced\xdca0\xdc80"},                          // an encoded surrogate
      {"a\xe2\x82", u"a\xdce2\xdc82"},                                  // cut short
      {"\xff\xfe\x80", u"\xdcff\xdcfe\xdc80"},
  };
  // Each case is checked in both directions, so the escaped form must restore exactly the original
  // bytes.
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameFromBytes(c.bytes), c.name);
    EXPECT_EQ(FileNameToBytes(c.name), c.bytes);
  }
}

TEST(FileName, SurrogatesThatStandForNoByteBecomeReplacementCharacters) {
  EXPECT_EQ(FileNameToBytes(u"a\xd800" "b"), "a\xef\xbf\xbd" "b");  // lone lead: U+FFFD
  // 0xDC7F would stand for byte 0x7F, an ASCII byte that decoding never escapes, so it is treated
  // as a plain lone surrogate.
  EXPECT_EQ(FileNameToBytes(u"\xdc7f"), "\xef\xbf\xbd");           // not an escaped byte
  // A NUL inside the name yields no result at all, not a replacement.
  EXPECT_EQ(FileNameToBytes(std::u16string(u"a\0b", 3)), std::nullopt);
}

}  // namespace
