#include <fcntl.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/rtl/FileName.h"

namespace rtl {
namespace {

constexpr char16_t kEscapedByte = 0xDC00;

}  // namespace

std::u16string FileNameFromBytes(std::string_view bytes) {
  std::u16string name;
  name.reserve(bytes.size());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c < 0) {
      // Only bytes 0x80-0xFF can be ill-formed, so they land on U+DC80-U+DCFF.
      name += static_cast<char16_t>(kEscapedByte + data[start]);
      i = start + 1;
    } else if (U_IS_BMP(c)) {
      name += static_cast<char16_t>(c);
    } else {
      name += U16_LEAD(c);
      name += U16_TRAIL(c);
    }
  }
  return name;
}

std::optional<std::string> FileNameToBytes(std::u16string_view name) {
  std::string bytes;
  bytes.reserve(name.size());
  const auto length = static_cast<int32_t>(name.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(name.data(), i, length, c);
    if (c == 0) return std::nullopt;
    if (c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF) {
      bytes += static_cast<char>(c - kEscapedByte);
      continue;
    }
    if (U_IS_SURROGATE(c)) c = 0xFFFD;  // no byte stands behind it
    uint8_t encoded[U8_MAX_LENGTH];
    int32_t size = 0;
    U8_APPEND_UNSAFE(encoded, size, c);
    bytes.append(reinterpret_cast<const char*>(encoded), size);
  }
  return bytes;
}

std::string ReadWholeFile(const std::u16string& fileName) {
  const std::optional<std::string> path = FileNameToBytes(fileName);
  if (!path) return {};
  const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // A file that fails part way (a folder, an I/O error) reads as empty.
    if (count < 0) return {};
    if (count == 0) return bytes;
    bytes.append(buffer, count);
  }
}

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int WriteWholeFile(const std::u16string& path, const std::string& bytes) {
  const std::optional<std::string> name = FileNameToBytes(path);
  if (!name) return EINVAL;
  const std::string& target = *name;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::random_device random;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    temporary = folder + "." + target.substr(slash + 1) + "." + std::to_string(getpid()) + "." +
                std::to_string(random());
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;

  // No fsync: the rename alone keeps readers from a half-written file, and
  // the record is read as soon as the run ends, so waiting for the disk
  // (half a millisecond to several on a busy disk) would buy nothing.
  const bool written = WriteAll(fd, bytes);
  const int writeError = errno;
  if (close(fd) != 0 || !written || rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = written ? errno : writeError;
    unlink(temporary.c_str());
    return error;
  }
  return 0;
}

}  // namespace rtl
