// A far, slow or false server: every step ends by its deadline with the
// client's own error, and the password never travels in clear.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/db/Query.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "tests/support/FaultRelay.h"
#include "tests/support/TestDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::FaultRelay;
using Fault = FaultRelay::Fault;

constexpr unsigned kDeadlineSeconds = 2;
// What a deadline may overrun by on a busy machine.
constexpr auto kSlack = std::chrono::milliseconds(1500);

double Seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

// The message step fails with, and how long it took.
template <typename Step>
std::pair<std::string, Clock::duration> Failure(Step step) {
  const Clock::time_point start = Clock::now();
  try {
    step();
  } catch (const rtl::EDatabaseError& e) {
    return {rtl::Utf16ToUtf8(e.Message()), Clock::now() - start};
  }
  ADD_FAILURE() << "the step did not fail";
  return {"", Clock::now() - start};
}

class ConnectionTest : public testdb::DatabaseTest {
 protected:
  // A connection to the test server through relay.
  void Configure(db::TUniConnection& connection, const FaultRelay& relay) {
    testdb::Configure(connection, ServerSettings(), Database().Name());
    connection.Server = u"127.0.0.1";
    connection.Port = relay.Port();
    connection.TimeoutSeconds = kDeadlineSeconds;
  }
};

TEST_F(ConnectionTest, EveryFaultEndsByItsDeadlineWithTheClientsError) {
  static const struct {
    Fault fault;
    bool whileConnecting;  // else during the first statement
    const char* message;
  } cases[] = {
      {Fault::DripHandshake, true,
       "Lost connection to server at 'handshake: reading initial communication packet'"},
      {Fault::StallHandshake, true,
       "Lost connection to server at 'handshake: reading initial communication packet'"},
      // Each byte arrives well within the deadline; the statement still ends at it.
      {Fault::DripAfterQuery, false, "Lost connection to server during query"},
      {Fault::StallAfterQuery, false, "Lost connection to server during query"},
      {Fault::CutMidRow, false, "Lost connection to server during query"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    const FaultRelay relay(c.fault, ServerSettings().Port);
    db::TUniConnection connection;
    Configure(connection, relay);
    db::TUniQuery query(&connection);
    query.SetSQL(u"SELECT REPEAT('x', 200) AS a, 2 AS b UNION ALL SELECT 'y', 3");
    if (!c.whileConnecting) connection.Connect();
    const auto [message, elapsed] = Failure([&] {
      if (c.whileConnecting) connection.Connect();
      query.Open();
    });
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_LT(elapsed, std::chrono::seconds(kDeadlineSeconds) + kSlack) << Seconds(elapsed);
    EXPECT_FALSE(query.Active());
  }
}

TEST_F(ConnectionTest, StatementsThroughAFaithfulRelayWork) {
  const FaultRelay relay(Fault::None, ServerSettings().Port);
  db::TUniConnection connection;
  Configure(connection, relay);
  connection.Connect();
  connection.ExecSQL(u"CREATE TABLE t (a INT)");
  connection.ExecSQL(u"INSERT INTO t VALUES (1), (2)");
  db::TUniQuery query(&connection);
  query.SetSQL(u"SELECT SUM(a) AS s FROM t");
  query.Open();
  EXPECT_EQ(query.FieldByName(u"s").AsInteger(), 3);
}

TEST_F(ConnectionTest, ServerErrorsInLaterResultsRaise) {
  Database().Exec(u"CREATE PROCEDURE two() BEGIN SELECT 1 AS a; SELECT nada FROM produto; END");
  db::TUniQuery query(&Database().Connection());
  query.SetSQL(u"CALL two()");
  const auto [message, elapsed] = Failure([&] { query.Open(); });
  EXPECT_EQ(message.rfind("Unknown column 'nada' in ", 0), 0u) << message;
  EXPECT_FALSE(query.Active());
  // The connection is still in step with the server.
  query.SetSQL(u"SELECT 5 AS x");
  query.Open();
  EXPECT_EQ(query.FieldByName(u"x").AsInteger(), 5);
}

TEST_F(ConnectionTest, APeerAskingForTheClearTextLoginNeverGetsThePassword) {
  for (const Fault fault : {Fault::ClearTextGreeting, Fault::ClearTextSwitch}) {
    SCOPED_TRACE(static_cast<int>(fault));
    const FaultRelay impostor(fault, 0);
    db::TUniConnection connection;
    Configure(connection, impostor);
    connection.Password = u"Senha-Na-Rede-8271";
    const auto [message, elapsed] = Failure([&] { connection.Connect(); });
    // The client's words; after a switch it names the method from a reused buffer.
    EXPECT_NE(message.find("' couldn't be found in restricted_auth plugin list."),
              std::string::npos)
        << message;
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(impostor.Received().find("Senha-Na-Rede-8271"), std::string::npos);
  }
}

TEST_F(ConnectionTest, LoginMethodsWithoutTheClearPasswordStillLogIn) {
  // mysql_native_password logs every other test in; ed25519 loads a client plugin.
  Database().Exec(u"INSTALL PLUGIN IF NOT EXISTS ed25519 SONAME 'auth_ed25519'");
  const std::u16string account = u"'" + Database().Name() + u"'@'127.0.0.1'";
  Database().Exec(u"CREATE USER " + account + u" IDENTIFIED VIA ed25519 USING PASSWORD('Ed-1')");
  db::TUniConnection connection;
  testdb::Configure(connection, ServerSettings(), u"");
  connection.Username = Database().Name();
  connection.Password = u"Ed-1";
  EXPECT_NO_THROW(connection.Connect());
  EXPECT_TRUE(connection.Connected());
  Database().Exec(u"DROP USER " + account);
}

// What step gives when run in a child process whose /etc files named in
// files (name, content) are replaced, in a mount namespace of its own;
// nothing when no such namespace can be made here.
std::optional<std::string> WithOwnEtc(const std::vector<std::pair<std::string, std::string>>& files,
                                      const std::function<std::string()>& step) {
  char folder[] = "/tmp/cz-etc-XXXXXX";
  if (!mkdtemp(folder)) return std::nullopt;
  for (const auto& [name, content] : files)
    std::ofstream(std::string(folder) + "/" + name) << content;
  int report[2];
  if (pipe(report) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    bool ready = unshare(CLONE_NEWNS) == 0 &&
                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    for (const auto& [name, content] : files)
      ready = ready && mount((std::string(folder) + "/" + name).c_str(), ("/etc/" + name).c_str(),
                             nullptr, MS_BIND, nullptr) == 0;
    const std::string outcome = ready ? "=" + step() : "";
    (void)!write(report[1], outcome.data(), outcome.size());
    _exit(0);
  }
  close(report[1]);
  std::string outcome;
  char buffer[512];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, n);
  close(report[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  std::filesystem::remove_all(folder);
  if (outcome.empty()) return std::nullopt;
  return outcome.substr(1);
}

TEST(ConnectionDeadline, NameLookupAgainstASilentResolverEndsInTime) {
  // A loopback address of our own with a UDP socket on it that never answers.
  const std::string nameServer = "127.53." + std::to_string((getpid() >> 8) & 0xff) + "." +
                                 std::to_string((getpid() & 0xff) | 1);
  const int silent = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  inet_pton(AF_INET, nameServer.c_str(), &address.sin_addr);
  if (silent < 0 || bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    GTEST_SKIP() << "cannot bind " << nameServer << ":53";
  const auto outcome = WithOwnEtc({{"resolv.conf", "nameserver " + nameServer + "\n"}}, [] {
    db::TUniConnection connection;
    connection.Server = u"db.cz-silent-resolver.test";
    connection.Username = u"root";
    connection.TimeoutSeconds = kDeadlineSeconds;
    const auto [message, elapsed] = Failure([&] { connection.Connect(); });
    return std::to_string(std::chrono::ceil<std::chrono::milliseconds>(elapsed).count()) + " " +
           message;
  });
  close(silent);
  if (!outcome) GTEST_SKIP() << "no mount namespace here";
  const std::size_t space = outcome->find(' ');
  const auto elapsed = std::chrono::milliseconds(std::stoll(outcome->substr(0, space)));
  EXPECT_LT(elapsed, std::chrono::seconds(kDeadlineSeconds) + kSlack) << elapsed.count() << " ms";
  // What the client says when its own lookup gets no answer.
  EXPECT_EQ(outcome->substr(space + 1), "Unknown server host 'db.cz-silent-resolver.test' (-3)");
}

TEST_F(ConnectionTest, ANameIsTriedAtEachOfItsAddresses) {
  // Nothing listens on ::1, which comes first.
  const auto outcome =
      WithOwnEtc({{"hosts", "::1 twice.cz-test\n127.0.0.1 twice.cz-test\n"}}, [&]() -> std::string {
        db::TUniConnection connection;
        testdb::Configure(connection, ServerSettings(), u"");
        connection.Server = u"twice.cz-test";
        try {
          connection.Connect();
          return "connected";
        } catch (const rtl::EDatabaseError& e) {
          return rtl::Utf16ToUtf8(e.Message());
        }
      });
  if (!outcome) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(*outcome, "connected");
}

}  // namespace
