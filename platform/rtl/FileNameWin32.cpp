/*
 * Windows side of file names and whole-file I/O. A name reaches the wide APIs once it is checked
 * for NUL, and a read gathers the file in 64 KiB chunks. A write goes to a uniquely named file
 * beside the target, is flushed, and is then moved over the target. Failures return GetLastError
 * codes, and a failed write deletes its temporary file so the target stays as it was.
 */
#include <windows.h>

#include <random>

#include "platform/rtl/FileName.h"
#include "platform/rtl/WideText.h"

namespace rtl {
namespace {

struct HandleCloser {
  HANDLE handle;
  ~HandleCloser() { CloseHandle(handle); }
};

}  // namespace

std::optional<std::wstring> FileNameToWide(std::u16string_view name) {
  // An embedded NUL would cut the name short at the API, so such names are refused.
  if (name.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return WideText(name);
}

std::string ReadWholeFile(const std::u16string& fileName) {
  const std::optional<std::wstring> path = FileNameToWide(fileName);
  if (!path) return {};
  // Sharing read and write lets the file be read while another process has it open for writing.
  const HANDLE file = CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  const HandleCloser closer{file};
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD count = 0;
    // A file that fails part way (an I/O error) reads as empty.
    if (!ReadFile(file, buffer, sizeof buffer, &count, nullptr)) return {};
    if (count == 0) return bytes;
    bytes.append(buffer, count);
  }
}

int WriteWholeFile(const std::u16string& path, const std::string& bytes) {
  const std::optional<std::wstring> target = FileNameToWide(path);
  if (!target) return ERROR_INVALID_NAME;
  // Both separators count. With neither, npos + 1 wraps to 0, so name is the whole path and the
  // temporary file goes in the current folder.
  const std::size_t slash = target->find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target->substr(0, slash + 1);
  const std::wstring name = target->substr(slash + 1);
  std::random_device random;
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Up to 16 random names are tried; only a name clash leads to another try, and any other error
  // returns at once.
  for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 16; ++attempt) {
    temporary = folder + L"." + name + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                std::to_wstring(random());
    // CREATE_NEW fails rather than opening a file made by someone else, and share mode 0 keeps
    // others out while it is written.
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      return static_cast<int>(GetLastError());
  }
  if (file == INVALID_HANDLE_VALUE) return ERROR_FILE_EXISTS;

  DWORD error = 0;
  for (std::size_t written = 0; !error && written < bytes.size();) {
    DWORD count = 0;
    // WriteFile takes a DWORD length, so the data goes in chunks of at most 1 << 30 bytes.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
    if (!WriteFile(file, bytes.data() + written, chunk, &count, nullptr)) error = GetLastError();
    written += count;
  }
  // The rename is written through; the data before it must be on disk too,
  // or a crash could leave the new name on an empty file.
  if (!error && !FlushFileBuffers(file)) error = GetLastError();
  // Closed before the move, since the handle was opened without sharing.
  CloseHandle(file);
  if (!error && !MoveFileExW(temporary.c_str(), target->c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error) DeleteFileW(temporary.c_str());
  return static_cast<int>(error);
}

}  // namespace rtl
