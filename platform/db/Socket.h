// Private to the db target: what the connection's deadlines need of the
// operating system's sockets (SocketPosix.cpp, SocketWin32.cpp) and name
// resolver (Resolver.cpp, the same calls everywhere).
#pragma once

#include <mysql.h>

#include <string>
#include <vector>

namespace db {

// Waits at most timeoutMs for socket to be ready for what waitFor asks
// (MYSQL_WAIT_READ, _WRITE, _EXCEPT). Gives the MYSQL_WAIT_* bits that are
// ready, 0 when the time ran out, -1 when the wait was interrupted.
int PollSocket(my_socket socket, int waitFor, int timeoutMs);

struct ResolvedHost {
  int error = 0;                       // the resolver's own code; 0 on success
  std::vector<std::string> addresses;  // numeric, in the resolver's order
};

// host when it is a numeric IPv4 or IPv6 address; asks no name server.
ResolvedHost ParseNumericHost(const std::string& host);

// Looks host up for TCP. Blocks for as long as the name servers take.
ResolvedHost ResolveHost(const std::string& host);

// The resolver's code for a name whose servers have not answered.
extern const int kResolverNoAnswer;

}  // namespace db
