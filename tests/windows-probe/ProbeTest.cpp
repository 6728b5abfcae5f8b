// A Windows program under Wine logs in to the throwaway Linux server the way
// the store program does: Connector/C's non-blocking API (its coroutine stack
// is a fiber on Windows), the socket waited on with WSAPoll, and only the login
// methods that never send the password in clear.
#include <winsock2.h>

#include <errmsg.h>
#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kClientStack = 256 * 1024;
constexpr char kSafeLogins[] =
    "mysql_native_password,caching_sha2_password,sha256_password,client_ed25519";

using Handle = std::unique_ptr<MYSQL, decltype(&mysql_close)>;

struct Server {
  std::string host, user, password;
  unsigned port;
};

std::optional<Server> ServerFromEnvironment() {
  const char* port = std::getenv("CZ_DB_PORT");
  if (!port || !*port) return std::nullopt;
  auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  return Server{env("CZ_DB_HOST"), env("CZ_DB_USER"), env("CZ_DB_PASSWORD"),
                static_cast<unsigned>(std::atoi(port))};
}

// What the client's socket is ready for, of what status asks; MYSQL_WAIT_TIMEOUT
// after the client's own time-out or 15 s.
int Wait(MYSQL* mysql, int status) {
  WSAPOLLFD fd{};
  fd.fd = mysql_get_socket(mysql);
  if (status & MYSQL_WAIT_READ) fd.events |= POLLRDNORM;
  if (status & MYSQL_WAIT_WRITE) fd.events |= POLLWRNORM;
  const int timeoutMs =
      status & MYSQL_WAIT_TIMEOUT ? static_cast<int>(mysql_get_timeout_value_ms(mysql)) : 15000;
  const int count = WSAPoll(&fd, 1, timeoutMs);
  EXPECT_GE(count, 0) << "WSAPoll failed: " << WSAGetLastError();
  if (count <= 0) return MYSQL_WAIT_TIMEOUT;
  int ready = 0;
  if (fd.revents & (POLLRDNORM | POLLHUP | POLLERR)) ready |= MYSQL_WAIT_READ;
  if (fd.revents & (POLLWRNORM | POLLHUP | POLLERR)) ready |= MYSQL_WAIT_WRITE;
  return ready;
}

// Runs start(&result, mysql, args...) and its continuation cont to the end.
template <typename R, typename... A, typename... Args>
R Drive(int (*start)(R*, MYSQL*, A...), int (*cont)(R*, MYSQL*, int), MYSQL* mysql,
        Args... args) {
  R result{};
  for (int status = start(&result, mysql, args...); status != 0;)
    status = cont(&result, mysql, Wait(mysql, status));
  return result;
}

// A handle set up as the program sets up its own.
Handle NewHandle() {
  Handle mysql(mysql_init(nullptr), &mysql_close);
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  EXPECT_EQ(mysql_options(mysql.get(), MYSQL_OPT_NONBLOCK, &kClientStack), 0);
  EXPECT_EQ(mysql_options(mysql.get(), MYSQL_OPT_PROTOCOL, &protocol), 0);
  EXPECT_EQ(mysql_options(mysql.get(), MARIADB_OPT_RESTRICTED_AUTH, kSafeLogins), 0);
  EXPECT_EQ(mysql_options(mysql.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4"), 0);
  return mysql;
}

// Connects without blocking; true when the login succeeded.
bool Connect(MYSQL* mysql, const Server& server, const std::string& user,
             const std::string& password) {
  return Drive(mysql_real_connect_start, mysql_real_connect_cont, mysql, server.host.c_str(),
               user.c_str(), password.c_str(), nullptr, server.port, nullptr, 0UL) != nullptr;
}

// The first column of the one row statement gives, read without blocking.
std::string SelectOne(MYSQL* mysql, const std::string& statement) {
  EXPECT_EQ(Drive(mysql_real_query_start, mysql_real_query_cont, mysql, statement.c_str(),
                  static_cast<unsigned long>(statement.size())),
            0)
      << mysql_error(mysql);
  std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(
      Drive(mysql_store_result_start, mysql_store_result_cont, mysql), &mysql_free_result);
  if (!result) return "(no result: " + std::string(mysql_error(mysql)) + ")";
  const MYSQL_ROW row = mysql_fetch_row(result.get());
  return row && row[0] ? row[0] : "(null)";
}

class ProbeTest : public testing::Test {
 protected:
  void SetUp() override {
    server_ = ServerFromEnvironment();
    if (!server_) GTEST_SKIP() << "no test database (run under scripts/test-db)";
  }

  // Runs statement as the server's administrator.
  void Administer(const std::string& statement) {
    Handle mysql = NewHandle();
    ASSERT_TRUE(Connect(mysql.get(), *server_, server_->user, server_->password))
        << mysql_error(mysql.get());
    ASSERT_EQ(Drive(mysql_real_query_start, mysql_real_query_cont, mysql.get(),
                    statement.c_str(), static_cast<unsigned long>(statement.size())),
              0)
        << statement << ": " << mysql_error(mysql.get());
  }

  std::optional<Server> server_;
};

TEST_F(ProbeTest, LogsInWithoutBlockingAndSelects) {
  Handle mysql = NewHandle();
  ASSERT_TRUE(Connect(mysql.get(), *server_, server_->user, server_->password))
      << mysql_error(mysql.get());
  EXPECT_EQ(SelectOne(mysql.get(), "SELECT 1"), "1");
  EXPECT_EQ(SelectOne(mysql.get(), "SELECT @@character_set_client"), "utf8mb4");
}

// The ed25519 login is built into the DLL and hashes through bcrypt.
TEST_F(ProbeTest, LogsInWithEd25519) {
  Administer("INSTALL PLUGIN IF NOT EXISTS ed25519 SONAME 'auth_ed25519'");
  Administer(
      "CREATE OR REPLACE USER probe_ed25519@'127.0.0.1' IDENTIFIED VIA ed25519 "
      "USING PASSWORD('Probe-ed25519')");
  Handle mysql = NewHandle();
  ASSERT_TRUE(Connect(mysql.get(), *server_, "probe_ed25519", "Probe-ed25519"))
      << mysql_error(mysql.get());
  EXPECT_EQ(SelectOne(mysql.get(), "SELECT CURRENT_USER()"), "probe_ed25519@127.0.0.1");
}

// PAM logins ask the client for the dialog method, which sends the password in
// clear: the client refuses before anything is sent.
TEST_F(ProbeTest, RefusesAServerAskingForTheDialog) {
  Administer("INSTALL PLUGIN IF NOT EXISTS pam SONAME 'auth_pam'");
  Administer("CREATE OR REPLACE USER probe_pam@'127.0.0.1' IDENTIFIED VIA pam");
  Handle mysql = NewHandle();
  EXPECT_FALSE(Connect(mysql.get(), *server_, "probe_pam", "Probe-pam"));
  EXPECT_EQ(mysql_errno(mysql.get()), CR_PLUGIN_NOT_ALLOWED) << mysql_error(mysql.get());
}

}  // namespace
