// File names as the file system holds them. On Linux a name is bytes in no
// particular encoding: valid UTF-8 reads as its characters and every other
// byte as the lone surrogate U+DC80 + byte, which turns back into that byte,
// so any name the system hands out reaches the file system again unchanged.
// Shown to a user, such a byte appears as a replacement character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rtl {

std::u16string FileNameFromBytes(std::string_view bytes);
// Nothing when name holds a NUL, which no file name can.
std::optional<std::string> FileNameToBytes(std::u16string_view name);

}  // namespace rtl
