/*
 * Builds exception objects: the base keeps its UTF-16 message along with a UTF-8 copy, and helpers
 * format list-index errors and OS errors, the latter with the system's own text for the code.
 */
#include "platform/rtl/Exception.h"

#include "platform/rtl/SystemError.h"
#include "platform/rtl/Text.h"

namespace rtl {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(Utf16ToUtf8(message_)) {}

EListError ListIndexError(int index) {
  return EListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

EOSError OSError(int code) {
  if (code == 0) return EOSError(0, u"A call to an OS function failed");
  return EOSError(code, u"System Error.  Code: " + IntToStr(code) + u".\r\n" + SystemErrorText(code));
}

}  // namespace rtl
