// The program started as careless callers start it: standard streams closed,
// or standard error a pipe nobody reads any more.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/e2e/Loja.h"
#include "tests/support/Listeners.h"

namespace e2e {
namespace {

// The targets of a process's open descriptors, by number.
std::map<int, std::string> OpenDescriptors(pid_t pid) {
  std::map<int, std::string> open;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
    open[std::stoi(entry.path().filename())] = fs::read_symlink(entry.path(), error).string();
  return open;
}

bool HasSocket(const std::map<int, std::string>& descriptors) {
  for (const auto& [fd, target] : descriptors)
    if (target.starts_with("socket:")) return true;
  return false;
}

TEST(StandardStreams, ClosedOnesAreTheNullDeviceSoNoSocketTakesTheirPlace) {
  // The server accepts and never answers, so the run stays connected long enough to look.
  const testsupport::SilentServer silent;
  Loja loja;
  loja.WriteIni(Ini(silent.Port(), u"gerente", u"x", "1"));
  const StandardStreams closed{StandardStreams::kClosed, StandardStreams::kClosed,
                               StandardStreams::kClosed};
  const pid_t pid = Spawn(loja.Program(), {loja.Program()}, Loja::Environment(), closed);
  ASSERT_GT(pid, 0);
  std::map<int, std::string> descriptors;
  for (int i = 0; i < 500 && !HasSocket(descriptors); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    descriptors = OpenDescriptors(pid);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(HasSocket(descriptors)) << "the program never connected";
  for (int fd = 0; fd <= 2; ++fd) EXPECT_EQ(descriptors[fd], "/dev/null") << "descriptor " << fd;
}

TEST(StandardStreams, ABrokenPipeDoesNotEndTheRun) {
  Loja loja;  // no sistema_vorn.ini: the connection message goes to standard error at once
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);
  const pid_t pid =
      Spawn(loja.Program(), {loja.Program()}, Loja::Environment(), {.err = pipeFds[1]});
  close(pipeFds[1]);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace e2e
