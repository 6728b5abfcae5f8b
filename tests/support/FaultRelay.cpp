#include "tests/support/FaultRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/Listeners.h"

namespace testsupport {
namespace {

using namespace std::string_view_literals;
using Clock = std::chrono::steady_clock;
using Fault = FaultRelay::Fault;

int ConnectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(sent);
  }
}

// One protocol packet: a 3-byte little-endian length, a sequence number, the payload.
std::string Packet(unsigned char sequence, std::string_view payload) {
  const std::size_t n = payload.size();
  std::string packet = {char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff),
                        char(sequence)};
  return packet.append(payload);
}

// Length of the complete packet at offset of stream, or nothing while it is incomplete.
std::optional<std::size_t> PacketAt(const std::string& stream, std::size_t offset) {
  if (stream.size() < offset + 4) return std::nullopt;
  const auto byte = [&](std::size_t i) { return std::size_t(uint8_t(stream[offset + i])); };
  const std::size_t length = 4 + (byte(0) | byte(1) << 8 | byte(2) << 16);
  if (stream.size() < offset + length) return std::nullopt;
  return length;
}

// Where to cut a result set halfway through its first row: after the column
// count, the column definitions and the end-of-columns marker when the
// server sends one. Nothing until the first row's header has arrived.
std::optional<std::size_t> MidRow(const std::string& response) {
  std::size_t offset = 0;
  const auto length = PacketAt(response, offset);
  if (!length) return std::nullopt;
  const unsigned columns = uint8_t(response[4]);  // small counts are one byte
  offset += *length;
  for (unsigned i = 0; i < columns; ++i) {
    const auto column = PacketAt(response, offset);
    if (!column) return std::nullopt;
    offset += *column;
  }
  const auto next = PacketAt(response, offset);
  if (!next) return std::nullopt;
  if (uint8_t(response[offset + 4]) == 0xfe && *next < 4 + 9) offset += *next;
  if (response.size() < offset + 4) return std::nullopt;
  const std::size_t row = uint8_t(response[offset]) | uint8_t(response[offset + 1]) << 8;
  return offset + 4 + row / 2;
}

// The greeting of a server that names plugin as its login method.
std::string Greeting(std::string_view plugin) {
  std::string payload;
  payload += "\x0a"sv;               // protocol 10
  payload += "8.0.36-impostor\0"sv;  // server version
  payload += "\x01\0\0\0"sv;         // connection id
  payload += "abcdefgh\0"sv;         // first part of the challenge
  payload += "\x0f\xa2"sv;           // protocol 4.1, secure login, ...
  payload += "\x2d"sv;               // utf8mb4_general_ci
  payload += "\x02\0"sv;             // autocommit
  payload += "\x0b\0"sv;             // multi results, plugin login
  payload += "\x15"sv;               // challenge length 21
  payload += std::string(10, '\0');  // reserved
  payload += "ijklmnopqrst\0"sv;     // rest of the challenge
  payload += plugin;
  payload += "\0"sv;
  return Packet(0, payload);
}

}  // namespace

struct FaultRelay::State {
  Fault fault;
  int serverPort;
  std::chrono::milliseconds drip;
  int listenFd = -1;
  int port = 0;
  int wake[2] = {-1, -1};  // written once at the end: readable for every thread from then on

  mutable std::mutex mutex;
  std::string received;
  std::vector<std::thread> sessions;
  std::thread acceptor;

  void Record(std::string_view bytes) {
    std::lock_guard lock(mutex);
    received.append(bytes);
  }

  // Waits for fds (and the end signal); false once the relay is ending.
  bool Wait(std::vector<pollfd>& fds, int timeoutMs) {
    fds.push_back({wake[0], POLLIN, 0});
    while (poll(fds.data(), fds.size(), timeoutMs) < 0) continue;
    const bool ending = fds.back().revents != 0;
    fds.pop_back();
    return !ending;
  }

  void Accept() {
    for (;;) {
      std::vector<pollfd> fds = {{listenFd, POLLIN, 0}};
      if (!Wait(fds, -1)) return;
      const int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard lock(mutex);
      sessions.emplace_back([this, client] {
        if (fault == Fault::ClearTextGreeting || fault == Fault::ClearTextSwitch)
          Impersonate(client);
        else
          Relay(client);
        close(client);
      });
    }
  }

  // Reads the client's next whole packet into packet; false when it is gone.
  bool ReadPacket(int client, std::string& packet) {
    packet.clear();
    char buffer[4096];
    while (!PacketAt(packet, 0)) {
      std::vector<pollfd> fds = {{client, POLLIN, 0}};
      if (!Wait(fds, -1)) return false;
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      Record({buffer, std::size_t(n)});
      packet.append(buffer, n);
    }
    return true;
  }

  void Impersonate(int client) {
    const bool greetingAsks = fault == Fault::ClearTextGreeting;
    SendAll(client, Greeting(greetingAsks ? "mysql_clear_password" : "mysql_native_password"));
    std::string packet;
    if (!ReadPacket(client, packet)) return;
    unsigned char sequence = packet[3];
    if (!greetingAsks) {
      SendAll(client, Packet(++sequence, "\xfemysql_clear_password\0"sv));
      if (!ReadPacket(client, packet)) return;
      sequence = packet[3];
    }
    SendAll(client, Packet(++sequence, "\xff\x15\x04#28000Access denied"));
  }

  void Relay(int client) {
    int server = ConnectTo(serverPort);
    if (server < 0) return;
    const bool drips = fault == Fault::DripHandshake || fault == Fault::DripAfterQuery;
    bool triggered = fault == Fault::DripHandshake || fault == Fault::StallHandshake;
    std::string fromClient;  // the client's packets, to find its first statement
    std::size_t parsed = 0;
    std::string held;  // the server's bytes not yet passed on
    Clock::time_point nextDrip;
    char buffer[4096];
    const auto holding = [&] { return triggered && fault != Fault::None; };
    for (;;) {
      int timeoutMs = -1;
      if (holding() && drips && !held.empty())
        timeoutMs = std::max<int>(
            0, std::chrono::ceil<std::chrono::milliseconds>(nextDrip - Clock::now()).count());
      std::vector<pollfd> fds = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (!Wait(fds, timeoutMs)) break;
      if (fds[0].revents) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        Record({buffer, std::size_t(n)});
        fromClient.append(buffer, n);
        while (const auto length = PacketAt(fromClient, parsed)) {
          // A command starts a new exchange (sequence 0); 3 is a statement.
          if (*length > 4 && fromClient[parsed + 3] == 0 && fromClient[parsed + 4] == 3)
            triggered = true;
          parsed += *length;
        }
        if (server >= 0) SendAll(server, {buffer, std::size_t(n)});
      }
      if (fds[1].revents) {
        const ssize_t n = recv(server, buffer, sizeof buffer, 0);
        if (n > 0) {
          if (held.empty()) nextDrip = Clock::now() + drip;
          held.append(buffer, n);
        } else if (!holding()) {
          break;
        } else {
          close(server);  // what it sent is still held back for the client
          server = -1;
        }
      }
      if (!holding()) {
        SendAll(client, held);
        held.clear();
      } else if (fault == Fault::CutMidRow) {
        if (const auto cut = MidRow(held); cut && held.size() >= *cut) {
          SendAll(client, std::string_view(held).substr(0, *cut));
          break;
        }
      } else if (drips && !held.empty() && Clock::now() >= nextDrip) {
        SendAll(client, held.substr(0, 1));
        held.erase(0, 1);
        nextDrip += drip;
      }
    }
    shutdown(client, SHUT_RDWR);
    if (server >= 0) close(server);
  }
};

FaultRelay::FaultRelay(Fault fault, int serverPort, std::chrono::milliseconds drip)
    : state_(std::make_unique<State>()) {
  state_->fault = fault;
  state_->serverPort = serverPort;
  state_->drip = drip;
  state_->listenFd = ListenOnLoopback(state_->port);
  if (pipe2(state_->wake, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  state_->acceptor = std::thread([state = state_.get()] { state->Accept(); });
}

FaultRelay::~FaultRelay() {
  (void)!write(state_->wake[1], "x", 1);
  state_->acceptor.join();
  for (std::thread& session : state_->sessions) session.join();
  close(state_->listenFd);
  close(state_->wake[0]);
  close(state_->wake[1]);
}

int FaultRelay::Port() const { return state_->port; }

std::string FaultRelay::Received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

}  // namespace testsupport
