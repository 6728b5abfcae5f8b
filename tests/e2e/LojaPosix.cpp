// Runs of the program as POSIX processes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/Loja.h"

namespace e2e {

// The name's bytes become the path unchanged, with no charset conversion, so a folder named in
// Latin-1 stays Latin-1 on disk.
fs::path FolderName(const std::string& name) { return name; }

// Returns the child's pid, or -1 when posix_spawn reports an error; the error code itself is
// dropped.
ProcessId Spawn(const std::string& program, const std::vector<std::string>& argv,
            const std::vector<std::string>& environment, StandardStreams streams) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const Stream targets[] = {streams.in, streams.out, streams.err};
  // The index fd is 0, 1 or 2 for in, out and err, so /dev/null is opened read-only for 0 and
  // write-only for 1 and 2.
  for (int fd = 0; fd < 3; ++fd) {
    if (targets[fd] == StandardStreams::kClosed)
      posix_spawn_file_actions_addclose(&actions, fd);
    else if (targets[fd] == StandardStreams::kNullDevice)
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
    else
      posix_spawn_file_actions_adddup2(&actions, static_cast<int>(targets[fd]), fd);
  }
  // These pointers point into argv and environment, which must stay alive until posix_spawn
  // returns; each array ends with the nullptr that execve requires.
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  // The child starts with SIGPIPE at its default, as a caller would leave it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // setsigdefault only takes effect when POSIX_SPAWN_SETSIGDEF is set among the flags.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int error =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// A child still running is killed and then reaped, so it never lingers as a zombie; the read end
// of the error pipe is closed last.
Running::~Running() {
  if (!Ended()) {
    kill(static_cast<pid_t>(pid_), SIGKILL);
    waitpid(static_cast<pid_t>(pid_), nullptr, 0);
  }
  if (errPipe_ >= 0) close(static_cast<int>(errPipe_));
}

bool Running::Ended() {
  // status_ caches the raw wait status once the child has been reaped, so a pid is never waited
  // for twice; pid_ <= 0 (a failed start) counts as ended.
  if (status_ || pid_ <= 0) return true;
  int status = 0;
  if (waitpid(static_cast<pid_t>(pid_), &status, WNOHANG) != pid_) return false;
  status_ = status;
  return true;
}

Outcome Running::Wait() {
  Outcome outcome;
  char buffer[4096];
  // The loop stops at end of file, which arrives only once every write end is closed, or at a read
  // error.
  for (ssize_t n; errPipe_ >= 0 && (n = read(static_cast<int>(errPipe_), buffer, sizeof buffer)) > 0;)
    outcome.standardError.append(buffer, n);
  int status = 0;
  // The child is waited for only after the pipe is drained, so a child that fills the pipe buffer
  // cannot block both sides.
  if (!status_ && pid_ > 0 && waitpid(static_cast<pid_t>(pid_), &status, 0) == pid_) status_ = status;
  // A child ended by a signal keeps exitCode at its default.
  if (status_ && WIFEXITED(*status_)) outcome.exitCode = WEXITSTATUS(*status_);
  return outcome;
}

std::unique_ptr<Running> Loja::Start(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment) const {
  int pipeFds[2];
  // With O_CLOEXEC, the child gets only the dup2 copy on descriptor 2 (dup2 clears the flag on its
  // target). A failed pipe yields a Running with pid -1, which Ended treats as finished.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::make_unique<Running>(-1, -1);
  std::vector<std::string> argv = {Program().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = Spawn(argv[0], argv, Environment(environment), {.err = pipeFds[1]});
  // Without closing the parent's write end here, Wait's read would never reach end of file.
  close(pipeFds[1]);
  return std::make_unique<Running>(pid, pipeFds[0]);
}

}  // namespace e2e
