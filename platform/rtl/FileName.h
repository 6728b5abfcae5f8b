// File names and whole files as the file system holds them.
//
// On Linux a name is bytes in no particular encoding: valid UTF-8 reads as its
// characters and every other byte as the lone surrogate U+DC80 + byte, which
// turns back into that byte, so any name the system hands out reaches the file
// system again unchanged. Shown to a user, such a byte appears as a
// replacement character. On Windows a name is UTF-16 and goes to the wide APIs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// Linux: the name of bytes, and the bytes of a name (nothing when name holds
// a NUL, which no file name can).
std::u16string FileNameFromBytes(std::string_view bytes);
std::optional<std::string> FileNameToBytes(std::u16string_view name);

// Windows: the name for the wide APIs; nothing when name holds a NUL.
std::optional<std::wstring> FileNameToWide(std::u16string_view name);

// The whole content of a file; empty when it cannot be opened or read.
std::string ReadWholeFile(const std::u16string& path);

// Writes bytes to a new file in path's folder, then renames it over path, so a
// reader never sees a half-written file. 0 on success, else the system's error
// code (errno, GetLastError), and path is untouched.
int WriteWholeFile(const std::u16string& path, const std::string& bytes);

}  // namespace rtl
