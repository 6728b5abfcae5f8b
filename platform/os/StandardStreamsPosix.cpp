#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/StandardStreams.h"

namespace os {

void GuardStandardStreams() {
  // open() takes the lowest free descriptor, so closed ones fill in order.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace os
