/*
 * Reads the local wall-clock time from Windows and encodes it, milliseconds included, as a
 * TDateTime.
 */
#include <windows.h>

#include "platform/rtl/DateTime.h"

namespace rtl {

TDateTime Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return EncodeDateTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                        local.wSecond, local.wMilliseconds);
}

}  // namespace rtl
