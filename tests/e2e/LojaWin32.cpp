// Runs of the program as Windows processes (under Wine, in the test's own prefix).
#include <windows.h>

#include <algorithm>

#include "platform/rtl/Text.h"
#include "tests/e2e/Loja.h"

namespace e2e {
namespace {

// Stream and ProcessId carry HANDLE values as integers, and this turns them back into handles.
HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// One argument as CommandLineToArgvW reads it back: quoted, with the
// backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::wstring Wide(const std::string& utf8) {
  // The UTF-16 units are copied one by one, which works because wchar_t is 16 bits on Windows.
  const std::u16string text = rtl::Utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

}  // namespace

// Going through UTF-16 lets the wide file APIs receive names that the ANSI code page cannot write.
fs::path FolderName(const std::string& name) { return fs::path(Wide(name)); }

// The environment parameter is ignored: CreateProcessW gets nullptr, so the child inherits this
// process's environment.
ProcessId Spawn(const std::string& program, const std::vector<std::string>& argv,
                const std::vector<std::string>&, StandardStreams streams) {
  std::wstring commandLine;
  for (const std::string& argument : argv) commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(Wide(argument));
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  // NUL is opened inheritable for any stream given as a negative value, and closed right after
  // CreateProcessW, once the child holds its own copy.
  const HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherited, OPEN_EXISTING, 0, nullptr);
  const auto stream = [&](Stream s) { return s < 0 ? null : AsHandle(s); };
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = stream(streams.in);
  startup.hStdOutput = stream(streams.out);
  startup.hStdError = stream(streams.err);
  PROCESS_INFORMATION process{};
  // Passing TRUE for inheritance is needed for the STARTUPINFO handles to reach the child. It also
  // passes every other inheritable handle, which is why Start clears the flag on the pipe's read
  // end.
  const BOOL started = CreateProcessW(Wide(program).c_str(), commandLine.data(), nullptr, nullptr,
                                      TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(null);
  if (!started) return -1;
  // Only the process handle is kept. It becomes the ProcessId, which Running owns and closes in
  // its destructor.
  CloseHandle(process.hThread);
  return reinterpret_cast<ProcessId>(process.hProcess);
}

Running::~Running() {
  if (!Ended()) {
    // The process is terminated with exit code 1 and then waited for, so the handles are closed
    // only after it has gone.
    TerminateProcess(AsHandle(pid_), 1);
    WaitForSingleObject(AsHandle(pid_), INFINITE);
  }
  if (pid_ > 0) CloseHandle(AsHandle(pid_));
  if (errPipe_ > 0) CloseHandle(AsHandle(errPipe_));
}

bool Running::Ended() {
  // Here status_ holds the exit code itself, not a wait status. A 0 ms wait tells whether the
  // process object is signalled.
  if (status_ || pid_ <= 0) return true;
  if (WaitForSingleObject(AsHandle(pid_), 0) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(AsHandle(pid_), &code);
  status_ = static_cast<int>(code);
  return true;
}

// Reads standard error while the program runs and what is left once it has
// ended, never waiting for the pipe's end: under Wine the desktop process
// that the program's first window starts inherits its streams and outlives it.
Outcome Running::Wait() {
  Outcome outcome;
  // PeekNamedPipe reports how many bytes are waiting, so ReadFile runs only when it cannot block,
  // taking at most 4096 bytes at a time.
  const auto drain = [&] {
    char buffer[4096];
    DWORD available = 0, count = 0;
    while (errPipe_ > 0 && PeekNamedPipe(AsHandle(errPipe_), nullptr, 0, nullptr, &available, nullptr) &&
           available > 0 &&
           ::ReadFile(AsHandle(errPipe_), buffer, std::min<DWORD>(available, sizeof buffer), &count, nullptr))
      outcome.standardError.append(buffer, count);
  };
  while (pid_ > 0 && WaitForSingleObject(AsHandle(pid_), 10) == WAIT_TIMEOUT) drain();
  // This final pass picks up what was written just before exit.
  drain();
  if (Ended() && status_) outcome.exitCode = *status_;
  return outcome;
}

std::unique_ptr<Running> Loja::Start(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment) const {
  HANDLE read = nullptr, write = nullptr;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  if (!CreatePipe(&read, &write, &inherited, 0)) return std::make_unique<Running>(-1, -1);
  // Only the write end may reach the child. If the child held the read end, the pipe would stay
  // open on the child's side as well.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  std::vector<std::string> argv = {rtl::Utf16ToUtf8(Program().u16string())};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const ProcessId process = Spawn(argv[0], argv, Environment(environment),
                                  {.err = reinterpret_cast<Stream>(write)});
  // The child has its own copy of the write end by now.
  CloseHandle(write);
  return std::make_unique<Running>(process, reinterpret_cast<Stream>(read));
}

}  // namespace e2e
