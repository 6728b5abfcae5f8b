#include <winsock2.h>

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

}  // namespace db
