// The ANSI code page: the 8-bit encoding in which the system reads and writes
// files. On Windows it is the system's own (GetACP) with the OS conversions. On
// Linux the locale stands in: a UTF-8 locale plays code page 65001, an 8-bit
// locale its own code page, and the C/POSIX (ASCII) locale Windows-1252.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rtl {

class CodePage {
 public:
  // The process's code page: Windows' ANSI code page, on Linux the one the
  // locale's codeset stands for (call setlocale first).
  static const CodePage& Ansi();
  // The encoding of the terminal and of standard error as it is now: on Linux
  // the current locale's codeset, on Windows the ANSI code page.
  static CodePage Terminal();
  // A code page by name ("windows-1252", "UTF-8", "ISO-8859-15", "cp850"...);
  // an unknown name gives Windows-1252.
  explicit CodePage(const std::string& name);
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  bool IsUtf8() const { return utf8_; }
  // Every UTF-16 unit a code page other than UTF-8 lacks becomes one "?" (a
  // surrogate pair "??"), so a single-byte code page gives one byte per unit;
  // on Windows the OS's conversion decides, best fit included ("Ł" gives "L").
  // In UTF-8 lone surrogates become U+FFFD.
  std::string Encode(std::u16string_view text) const;
  // Bytes the code page does not map become U+FFFD on Linux; on Windows the
  // OS decides (1252 gives 0x81 as U+0081).
  std::u16string Decode(std::string_view bytes) const;

 private:
  struct Converter;
  std::unique_ptr<Converter> converter_;
  bool utf8_;
};

// Linux only: the ICU converter name standing in for a locale codeset
// (nl_langinfo(CODESET)).
std::string AnsiCodePageNameForCodeset(std::string_view codeset);

}  // namespace rtl
