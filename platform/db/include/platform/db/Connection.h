// A connection to a MySQL or MariaDB server over TCP (MariaDB Connector/C).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace db {

class TUniConnection {
 public:
  TUniConnection();
  ~TUniConnection();
  TUniConnection(const TUniConnection&) = delete;
  TUniConnection& operator=(const TUniConnection&) = delete;

  // Where and as whom to connect; read by Connect. An empty Server means
  // "localhost", always reached over TCP, never a local socket.
  std::u16string Server = u"localhost";
  int Port = 3306;
  std::u16string Database;
  std::u16string Username;
  std::u16string Password;
  // The wall-time limit of each step, however slowly the server answers:
  // name lookup plus login, and each statement from send to last row. Past
  // it the step fails with the client's own error (lost connection, time-out).
  unsigned TimeoutSeconds = 15;

  // Runs after every successful Connect.
  std::function<void()> AfterConnect;

  // Opens the connection (closing an open one first), trying each address
  // of Server in turn. Fails with EDatabaseError carrying the client's
  // message; the password never appears in it. The connection is not
  // encrypted, so only login methods that never send the password in clear
  // are allowed: a server asking for another is refused.
  void Connect();
  bool Connected() const;
  // Closes the connection; does nothing when not connected.
  void Disconnect();

  // Runs one statement and discards any rows it returns. Fails with
  // EDatabaseError, also when not connected or when a later result fails.
  void ExecSQL(const std::u16string& statement);

 private:
  friend class TUniQuery;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace db
