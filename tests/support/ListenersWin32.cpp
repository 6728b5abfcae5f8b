/*
 * The Windows counterpart of the POSIX loopback port does the same bind to port 0 and getsockname
 * readback. Each LoopbackPort also starts Winsock in its constructor and cleans it up in its
 * destructor.
 */
#include <winsock2.h>

#include <stdexcept>

#include "tests/support/Listeners.h"

namespace testsupport {

LoopbackPort::LoopbackPort(bool listening) {
  WSADATA data;
  // WSAStartup is reference counted, so one start and cleanup pair per object keeps Winsock up
  // while any port lives.
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("no Winsock");
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (listening && listen(s, 8) != 0) ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot bind on 127.0.0.1");
  // The port is converted from network byte order.
  port_ = ntohs(address.sin_port);
  socket_ = static_cast<std::intptr_t>(s);
}

LoopbackPort::~LoopbackPort() {
  closesocket(static_cast<SOCKET>(socket_));
  WSACleanup();
}

}  // namespace testsupport
