// The program against a database server that is slow, breaks off or is not
// what it claims to be, with its real 15-second limit.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/rtl/Text.h"
#include "tests/e2e/Loja.h"
#include "tests/support/FaultRelay.h"

namespace e2e {
namespace {

using testsupport::FaultRelay;
using Fault = FaultRelay::Fault;
using Clock = std::chrono::steady_clock;

class ServerFaultTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL");
    std::ofstream(loja_.Produto(), std::ios::binary) << "earlier";
  }

  // Runs the lookup against the server behind relay; the earlier record must survive.
  Outcome Run(const FaultRelay& relay) {
    loja_.WriteIni(Ini(relay.Port(), Database().Name(), ServerSettings().Password, "1"));
    Outcome outcome = loja_.Run({"7891000100103"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(loja_.Record(), "earlier");
    EXPECT_EQ(loja_.StrayFiles(), std::vector<fs::path>{}) << "no temporary file is left behind";
    return outcome;
  }

 private:
  Loja loja_;
};

TEST_F(ServerFaultTest, ALookupThatKeepsDrippingEndsAtTheDeadline) {
  // A byte every two seconds: never a pause long enough for a read to time out.
  const FaultRelay relay(Fault::DripAfterQuery, ServerSettings().Port, std::chrono::seconds(2));
  const Clock::time_point start = Clock::now();
  const Outcome outcome = Run(relay);
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(outcome.standardError, kLookupPrefix + "Lost connection to server during query\n");
  // 15 s for the statement, a quarter of a second before it, and room for a busy machine.
  EXPECT_LT(elapsed, std::chrono::milliseconds(15250 + 2500))
      << std::chrono::duration<double>(elapsed).count() << " s";
}

TEST_F(ServerFaultTest, AConnectionCutInTheMiddleOfARowShowsTheLostConnection) {
  const FaultRelay relay(Fault::CutMidRow, ServerSettings().Port);
  EXPECT_EQ(Run(relay).standardError, kLookupPrefix + "Lost connection to server during query\n");
}

TEST_F(ServerFaultTest, APeerAskingForTheClearTextLoginGetsNoPassword) {
  for (const Fault fault : {Fault::ClearTextGreeting, Fault::ClearTextSwitch}) {
    const FaultRelay impostor(fault, 0);
    EXPECT_EQ(Run(impostor).standardError, kConnectionFailure);
    EXPECT_EQ(impostor.Received().find(rtl::Utf16ToUtf8(ServerSettings().Password)),
              std::string::npos);
  }
}

}  // namespace
}  // namespace e2e
