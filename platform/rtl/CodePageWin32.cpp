// Code pages through the OS's own conversions (WideCharToMultiByte and
// MultiByteToWideChar), best fit included.
#include <windows.h>

#include <charconv>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Text.h"

namespace rtl {
namespace {

// The Windows code page number of a converter name; 1252 when unknown.
UINT CodePageNumber(const std::string& name) {
  // The name is lower-cased so that spellings such as "UTF-8" or "Windows-1251" match. Its units
  // are then narrowed back to bytes for the prefix checks.
  const std::u16string lower = AsciiLowerCase(Utf8ToUtf16(name));
  const std::string text(lower.begin(), lower.end());
  if (text == "utf-8" || text == "utf8") return CP_UTF8;
  if (text == "us-ascii" || text == "ascii") return 20127;
  // Returns 0 unless the digits after prefix fill the rest of the name and are nonzero. For
  // example, "iso-8859-5" gives 5 + 28590 = 28595, while "cp1251x" gives 0.
  const auto number = [&](std::string_view prefix, UINT offset) -> UINT {
    if (!text.starts_with(prefix)) return 0;
    UINT value = 0;
    const char* first = text.data() + prefix.size();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && value != 0 ? value + offset : 0;
  };
  // The prefixes are tried in order, and a number counts only if IsValidCodePage accepts it. An
  // unknown or invalid name falls through to 1252.
  for (const auto& [prefix, offset] :
       {std::pair<std::string_view, UINT>{"windows-", 0}, {"cp", 0}, {"ibm-", 0},
        {"iso-8859-", 28590}, {"iso8859-", 28590}})
    if (const UINT value = number(prefix, offset); value && IsValidCodePage(value)) return value;
  return 1252;
}

}  // namespace

struct CodePage::Converter {
  UINT number = 0;
};

const CodePage& CodePage::Ansi() {
  // Built once on first use from the system ANSI code page.
  static const CodePage ansi = Terminal();
  return ansi;
}

// If GetACP returns 1251, the name is "windows-1251", which CodePageNumber maps back to 1251.
CodePage CodePage::Terminal() { return CodePage("windows-" + std::to_string(GetACP())); }

CodePage::CodePage(const std::string& name) : converter_(std::make_unique<Converter>()) {
  converter_->number = CodePageNumber(name);
  utf8_ = converter_->number == CP_UTF8;
}

CodePage::~CodePage() = default;

// Empty input returns early, because a zero length makes the call fail. The first call only
// measures the output and the second converts into it. Flags 0 lets unmappable characters take
// best-fit or default bytes.
std::string CodePage::Encode(std::u16string_view text) const {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(converter_->number, 0, wide, size, nullptr, 0, nullptr, nullptr);
  // A failed measuring call returns 0, which leaves an empty result.
  std::string out(length > 0 ? length : 0, '\0');
  WideCharToMultiByte(converter_->number, 0, wide, size, out.data(), length, nullptr, nullptr);
  return out;
}

// Uses the same early return and two-pass measure-then-convert as Encode.
std::u16string CodePage::Decode(std::string_view bytes) const {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(converter_->number, 0, bytes.data(), size, nullptr, 0);
  std::u16string out(length > 0 ? length : 0, u'\0');
  MultiByteToWideChar(converter_->number, 0, bytes.data(), size,
                      reinterpret_cast<wchar_t*>(out.data()), length);
  return out;
}

}  // namespace rtl
