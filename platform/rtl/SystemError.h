// The operating system's own text for one of its error codes: strerror's on
// Linux (errno values), FormatMessageW's on Windows (GetLastError values).
#pragma once

#include <string>

namespace rtl {

// The text without trailing line breaks; empty when the system has none.
std::u16string SystemErrorText(int code);

}  // namespace rtl
