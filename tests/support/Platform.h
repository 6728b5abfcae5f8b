// The platform a test runs on, for the few expected values that are the
// operating system's own (the OS's conversions and casing on Windows, ICU's and
// glibc's on Linux), and the environment calls both have.
#pragma once

#include <cstdlib>

namespace testplatform {

#ifdef _WIN32
inline constexpr bool kWindows = true;
inline bool SetEnv(const char* name, const char* value) { return _putenv_s(name, value) == 0; }
inline bool UnsetEnv(const char* name) { return _putenv_s(name, "") == 0; }
#else
inline constexpr bool kWindows = false;
inline bool SetEnv(const char* name, const char* value) { return setenv(name, value, 1) == 0; }
inline bool UnsetEnv(const char* name) { return unsetenv(name) == 0; }
#endif

}  // namespace testplatform
