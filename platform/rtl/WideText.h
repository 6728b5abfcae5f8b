// Windows only: its wide APIs take UTF-16 in wchar_t, which is 16 bits there.
#pragma once

#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide text is UTF-16 on Windows only");

namespace rtl {

// text as the wide APIs take it, unit for unit.
inline std::wstring WideText(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace rtl
