// Running processes and executable paths: the Toolhelp snapshot and the
// process's image name on Windows, /proc on Linux.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

struct ProcessEntry {
  std::uint32_t Id;
  // File name of the executable. Linux: the last component of argv[0] ("/"
  // and "\" both separate), or the kernel's comm when argv[0] names no file
  // (kernel threads and zombies have an empty command line).
  std::u16string ExeFile;
};

// A point-in-time list of the running processes, in the snapshot's own order
// on Windows, in ascending id order on Linux. Processes that end while it is
// taken are left out. Empty when no snapshot can be taken.
std::vector<ProcessEntry> ProcessSnapshot();

// Full path of a process's executable. Empty when the process cannot be
// opened: id 0, gone, without an executable image (a zombie or a kernel
// thread), or inspection refused (EACCES/EPERM; Windows' access denied).
// Fails with rtl::EOSError when it was opened but its path cannot be read
// (ENAMETOOLONG for a path longer than the Linux kernel hands out, about
// 4 kB). On Linux an executable deleted while running gives the path it
// had, without the kernel's " (deleted)" mark.
std::optional<std::u16string> ProcessExecutablePath(std::uint32_t pid);

// Full path of the running program's own executable; fails with
// rtl::EOSError when it cannot be read.
std::u16string OwnExecutablePath();

// The characters that end a folder in a path: "/" on Linux, "\" and "/" on
// Windows.
extern const std::u16string_view kPathDelimiters;

// True when a regular file (or a link to one) exists at path; folders and
// devices do not count.
bool FileExists(const std::u16string& path);

}  // namespace os
