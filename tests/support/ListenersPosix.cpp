#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/Listeners.h"

namespace testsupport {
namespace {

// With listening false the port stays bound but never accepts, so connections to it are refused.
int BindLoopback(int& port, bool listening) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (listening && listen(fd, 8) != 0) ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot bind on 127.0.0.1");
  // sin_port comes back in network byte order, hence ntohs.
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int ListenOnLoopback(int& port) { return BindLoopback(port, true); }

LoopbackPort::LoopbackPort(bool listening) { socket_ = BindLoopback(port_, listening); }

LoopbackPort::~LoopbackPort() { close(static_cast<int>(socket_)); }

}  // namespace testsupport
