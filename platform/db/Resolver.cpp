// The name lookup is the same call on every system; only its headers differ.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <algorithm>

#include "platform/db/Socket.h"

namespace db {

namespace {

// Asks for TCP addresses of any family. flags pass through, so AI_NUMERICHOST refuses names
// without asking a name server. Each entry becomes its numeric text and is kept once, in the
// resolver's order; entries that getnameinfo cannot render are skipped.
ResolvedHost Lookup(const std::string& host, int flags) {
  addrinfo hints{};
  hints.ai_flags = flags;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  ResolvedHost result;
  // The resolver's own code is kept as is; 0 means success.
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

}  // namespace

ResolvedHost ParseNumericHost(const std::string& host) { return Lookup(host, AI_NUMERICHOST); }

ResolvedHost ResolveHost(const std::string& host) { return Lookup(host, 0); }

// getaddrinfo gives EAI_AGAIN for a temporary failure, such as name servers that do not answer.
const int kResolverNoAnswer = EAI_AGAIN;

}  // namespace db
