// The process search on Windows: the Toolhelp snapshot and the image path of
// store programs this test starts (under Wine, in its own prefix).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/os/Process.h"

namespace {

namespace fs = std::filesystem;

// A copy of the waiting program named name in a fresh folder named folder,
// running until the object goes.
class StoreProgram {
 public:
  StoreProgram(const std::u16string& folder, const std::u16string& name) {
    std::random_device random;
    root_ = fs::temp_directory_path() / ("cz-os-" + std::to_string(random()));
    fs::create_directories(root_ / folder);
    path_ = root_ / folder / name;
    fs::copy_file(CZ_WAITING_PROGRAM, path_);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + path_.wstring() + L"\"";
    if (!CreateProcessW(path_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_))
      throw std::runtime_error("the store program did not start");
    CloseHandle(process_.hThread);
  }
  ~StoreProgram() {
    End();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::uint32_t Id() const { return process_.dwProcessId; }
  std::u16string Path() const { return path_.u16string(); }
  void End() {
    if (!process_.hProcess) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hProcess);
    process_.hProcess = nullptr;
  }

 private:
  fs::path root_;
  fs::path path_;
  PROCESS_INFORMATION process_{};
};

TEST(ProcessWin32, SnapshotListsStoreProgramsByTheirExecutableName) {
  const StoreProgram pracel(u"loja-a\u00e7\u00e3o", u"Pracel.exe");
  const StoreProgram dcl(u"dcl", u"PracelDCL.exe");
  std::vector<std::uint32_t> found;
  for (const os::ProcessEntry& entry : os::ProcessSnapshot()) {
    if (entry.ExeFile == u"Pracel.exe") found.push_back(entry.Id);
    if (entry.ExeFile == u"PracelDCL.exe") found.push_back(entry.Id);
  }
  EXPECT_EQ(found.size(), 2u);
  EXPECT_NE(std::find(found.begin(), found.end(), pracel.Id()), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), dcl.Id()), found.end());
}

TEST(ProcessWin32, ExecutablePathIsTheWholeImagePath) {
  const StoreProgram pracel(u"loja-a\u00e7\u00e3o", u"Pracel.exe");
  const std::optional<std::u16string> path = os::ProcessExecutablePath(pracel.Id());
  ASSERT_TRUE(path);
  EXPECT_EQ(fs::path(*path), fs::path(pracel.Path()));
  // No such process (ids are multiples of four): it cannot be opened, so no
  // path and no failure; 0 is what the search gives when nothing matched.
  EXPECT_EQ(os::ProcessExecutablePath(3), std::nullopt);
  EXPECT_EQ(os::ProcessExecutablePath(0), std::nullopt);
}

TEST(ProcessWin32, OwnExecutableAndFiles) {
  const std::u16string own = os::OwnExecutablePath();
  EXPECT_TRUE(own.ends_with(u"\\os_process_test.exe")) << fs::path(own).string();
  EXPECT_TRUE(os::FileExists(own));
  EXPECT_FALSE(os::FileExists(fs::path(own).parent_path().u16string()));  // a folder
  EXPECT_FALSE(os::FileExists(own + u".missing"));
  EXPECT_EQ(os::kPathDelimiters, u"\\/");
}

}  // namespace
