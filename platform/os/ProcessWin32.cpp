// Processes through the Toolhelp snapshot and the process's own image name.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include "platform/os/Process.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileName.h"

namespace os {
namespace {

struct HandleCloser {
  HANDLE handle;
  ~HandleCloser() { CloseHandle(handle); }
};

std::u16string Text(const wchar_t* text, std::size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace

const std::u16string_view kPathDelimiters = u"\\/";

std::vector<ProcessEntry> ProcessSnapshot() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  const HandleCloser closer{snapshot};
  std::vector<ProcessEntry> processes;
  PROCESSENTRY32W entry{};
  // The 64-bit entry's own size (568); the 32-bit one's is refused here.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    processes.push_back({entry.th32ProcessID, Text(entry.szExeFile, wcsnlen(entry.szExeFile, MAX_PATH))});
  return processes;
}

std::optional<std::u16string> ProcessExecutablePath(std::uint32_t pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return std::nullopt;
  const HandleCloser closer{process};
  // The longest path the wide APIs take.
  std::wstring path(32768, L'\0');
  DWORD length = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &length))
    throw rtl::OSError(static_cast<int>(GetLastError()));
  return Text(path.data(), length);
}

std::u16string OwnExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw rtl::OSError(static_cast<int>(GetLastError()));
    if (length < path.size()) return Text(path.data(), length);
    path.resize(path.size() * 2);  // cut short: the buffer was too small
  }
}

bool FileExists(const std::u16string& path) {
  const std::optional<std::wstring> name = rtl::FileNameToWide(path);
  if (!name) return false;
  const DWORD attributes = GetFileAttributesW(name->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

}  // namespace os
