#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

#include "platform/db/Socket.h"

namespace db {

int PollSocket(my_socket socket, int waitFor, int timeoutMs) {
  WSAPOLLFD fd{socket, 0, 0};
  if (waitFor & MYSQL_WAIT_READ) fd.events |= POLLRDNORM;
  if (waitFor & MYSQL_WAIT_WRITE) fd.events |= POLLWRNORM;
  if (waitFor & MYSQL_WAIT_EXCEPT) fd.events |= POLLRDBAND;
  const int count = WSAPoll(&fd, 1, timeoutMs);
  if (count <= 0) return count < 0 ? -1 : 0;
  int ready = 0;
  if (fd.revents & POLLRDNORM) ready |= MYSQL_WAIT_READ;
  if (fd.revents & POLLWRNORM) ready |= MYSQL_WAIT_WRITE;
  if (fd.revents & POLLRDBAND) ready |= MYSQL_WAIT_EXCEPT;
  // A closed or failed socket: let the client try and meet the error itself.
  return ready ? ready : waitFor & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
}

ResolvedHost ResolveHost(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  ResolvedHost result;
  result.error = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    char text[NI_MAXHOST];
    if (getnameinfo(entry->ai_addr, static_cast<socklen_t>(entry->ai_addrlen), text, sizeof text,
                    nullptr, 0, NI_NUMERICHOST) == 0 &&
        std::find(result.addresses.begin(), result.addresses.end(), text) == result.addresses.end())
      result.addresses.emplace_back(text);
  }
  if (found) freeaddrinfo(found);
  return result;
}

const int kResolverNoAnswer = EAI_AGAIN;

}  // namespace db
