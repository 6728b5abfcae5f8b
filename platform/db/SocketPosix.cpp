#include <poll.h>

#include "platform/db/Socket.h"

namespace db {

int PollSocket(my_socket socket, int waitFor, int timeoutMs) {
  pollfd fd{socket, 0, 0};
  if (waitFor & MYSQL_WAIT_READ) fd.events |= POLLIN;
  if (waitFor & MYSQL_WAIT_WRITE) fd.events |= POLLOUT;
  if (waitFor & MYSQL_WAIT_EXCEPT) fd.events |= POLLPRI;
  const int count = poll(&fd, 1, timeoutMs);
  if (count <= 0) return count < 0 ? -1 : 0;
  int ready = 0;
  if (fd.revents & POLLIN) ready |= MYSQL_WAIT_READ;
  if (fd.revents & POLLOUT) ready |= MYSQL_WAIT_WRITE;
  if (fd.revents & POLLPRI) ready |= MYSQL_WAIT_EXCEPT;
  // A closed or failed socket: let the client try and meet the error itself.
  return ready ? ready : waitFor & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
}

}  // namespace db
