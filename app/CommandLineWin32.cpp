#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "app/CommandLine.h"

std::u16string FirstArgument(int, char**) {
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  if (!arguments || count < 2) return {};
  const wchar_t* first = arguments.get()[1];
  return std::u16string(reinterpret_cast<const char16_t*>(first), wcslen(first));
}
