// Network peers for failure tests, on 127.0.0.1 at free ports.
#pragma once

#include <cstdint>

namespace testsupport {

// A TCP socket listening on 127.0.0.1 at a free port, which it stores in port
// (POSIX: a descriptor).
int ListenOnLoopback(int& port);

// A loopback TCP port: listening (and completing handshakes but never saying
// a word, as a hung database server does) or only bound, so that connections
// are refused.
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening);
  ~LoopbackPort();
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;
  int Port() const { return port_; }

 private:
  std::intptr_t socket_ = -1;  // a descriptor or a SOCKET
  int port_ = 0;
};

// A listener that never says a word.
class SilentServer : public LoopbackPort {
 public:
  SilentServer() : LoopbackPort(true) {}
};

// A bound port that refuses connections.
class RefusingPort : public LoopbackPort {
 public:
  RefusingPort() : LoopbackPort(false) {}
};

}  // namespace testsupport
