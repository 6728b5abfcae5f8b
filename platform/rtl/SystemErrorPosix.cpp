#include <cstring>

#include "platform/rtl/SystemError.h"
#include "platform/rtl/Text.h"

namespace rtl {

std::u16string SystemErrorText(int code) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in buffer.
  return Utf8ToUtf16(strerror_r(code, buffer, sizeof buffer));
}

}  // namespace rtl
