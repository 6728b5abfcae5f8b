// A database server that misbehaves on purpose: a TCP relay on 127.0.0.1 in
// front of the test server, or an impostor that answers on its own.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace testsupport {

class FaultRelay {
 public:
  enum class Fault {
    None,               // every byte passes both ways at once
    DripHandshake,      // the server's bytes reach the client one per drip interval
    DripAfterQuery,     // the same, from the client's first statement on
    StallHandshake,     // the server's bytes never reach the client
    StallAfterQuery,    // the same, from the client's first statement on
    CutMidRow,          // both links close halfway through the first row of the first statement
    ClearTextGreeting,  // no server: the greeting asks for the mysql_clear_password login
    ClearTextSwitch,    // no server: a mysql_native_password greeting, then a switch
                        // to mysql_clear_password after the client's answer
  };

  // Starts listening; each client connection is served by a thread of its
  // own, which relays to the server at 127.0.0.1:serverPort when there is one.
  FaultRelay(Fault fault, int serverPort,
             std::chrono::milliseconds drip = std::chrono::milliseconds(500));
  // Closes every link and waits for the threads.
  ~FaultRelay();
  FaultRelay(const FaultRelay&) = delete;
  FaultRelay& operator=(const FaultRelay&) = delete;

  int Port() const;
  // Every byte the clients have sent so far, in order.
  std::string Received() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace testsupport
