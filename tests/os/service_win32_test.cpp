// The service operations against Windows' service control manager, with a
// throwaway "MariaDB" service installed into the Wine prefix for the test.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Lib/UtilDB.h"
#include "platform/rtl/Exception.h"

namespace {

// The same name serves as the service name and the display name, and the tests ask TUtilDB for it
// by the same text.
constexpr wchar_t kService[] = L"MariaDB";

// Each test gets a freshly installed demand-start service running the throwaway program. TearDown
// stops and deletes it again, so no test sees state left by another.
class ServiceWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_TRUE(manager_) << GetLastError();
    // service_ is still null here, so Remove looks the service up by name.
    Remove();  // one left over by a run that was cut short
    // The binary path is quoted so that a path with spaces is read as one program.
    const std::wstring command = L"\"" + std::wstring(CZ_THROWAWAY_SERVICE_W) + L"\"";
    service_ = CreateServiceW(manager_, kService, kService, SERVICE_ALL_ACCESS,
                              SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                              SERVICE_ERROR_IGNORE, command.c_str(), nullptr, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(service_) << GetLastError();
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    // On success size holds the length without the terminating null, so host_ gets just the name,
    // copied one unit per character.
    host_.assign(name, name + size);
  }

  void TearDown() override {
    Remove();
    if (manager_) CloseServiceHandle(manager_);
  }

  // Stops and deletes the service, whoever installed it.
  void Remove() {
    // The fixture's own handle is reused when set; otherwise the service is opened by name.
    // service_ is cleared before any early return so it never points at a closed handle.
    const SC_HANDLE service =
        service_ ? service_ : OpenServiceW(manager_, kService, SERVICE_ALL_ACCESS);
    service_ = nullptr;
    if (!service) return;
    SERVICE_STATUS status{};
    // The stop result is ignored, so a service that already stopped still gets deleted. The wait
    // is capped at 200 polls of 10 ms, about two seconds.
    ControlService(service, SERVICE_CONTROL_STOP, &status);
    for (int i = 0; i < 200 && QueryServiceStatus(service, &status) &&
                    status.dwCurrentState != SERVICE_STOPPED;
         ++i)
      Sleep(10);
    DeleteService(service);
    CloseServiceHandle(service);
  }

  // Stands in for the five seconds after a start: records them, then waits
  // only until the service says it runs.
  os::SleepFunction WaitUntilRunning() {
    // The lambda reads service_ through this, so it may only run while the fixture is alive and
    // the service is installed. It polls at most 500 times 10 ms, about five seconds.
    return [this](std::uint32_t milliseconds) {
      slept_.push_back(milliseconds);
      SERVICE_STATUS status{};
      for (int i = 0; i < 500 && QueryServiceStatus(service_, &status) &&
                      status.dwCurrentState != SERVICE_RUNNING;
           ++i)
        Sleep(10);
    };
  }

  SC_HANDLE manager_ = nullptr;
  SC_HANDLE service_ = nullptr;
  std::u16string host_;
  std::vector<std::uint32_t> slept_;
};

TEST_F(ServiceWin32, StartsAStoppedServiceAndRefusesToStartItTwice) {
  const std::unique_ptr<os::ServiceManager> manager = os::SystemServiceManager();
  EXPECT_FALSE(TUtilDB::IsServiceRunning(*manager, u"", u"MariaDB"));
  TUtilDB::StartServiceUtil(*manager, WaitUntilRunning(), u"", u"MariaDB");
  // StartServiceUtil asks for exactly one sleep of 5000 ms after a successful start.
  EXPECT_EQ(slept_, std::vector<std::uint32_t>{5000});
  // An empty host and the computer's own name are expected to reach the same service manager.
  EXPECT_TRUE(TUtilDB::IsServiceRunning(*manager, host_, u"MariaDB"));
  try {
    TUtilDB::StartServiceUtil(*manager, WaitUntilRunning(), u"", u"MariaDB");
    ADD_FAILURE() << "a running service was started again";
  } catch (const rtl::EOSError& e) {
    EXPECT_EQ(e.Code(), ERROR_SERVICE_ALREADY_RUNNING);
    EXPECT_EQ(e.Message(), rtl::OSError(ERROR_SERVICE_ALREADY_RUNNING).Message());
  }
  EXPECT_EQ(slept_, std::vector<std::uint32_t>{5000}) << "no wait after a refused start";
}

TEST_F(ServiceWin32, EnsureStartsTheFlavoursServiceOnTheNamedHost) {
  const std::unique_ptr<os::ServiceManager> manager = os::SystemServiceManager();
  // The host list holds a blank entry before the computer name, and the start is still expected to
  // succeed.
  EXPECT_TRUE(TUtilDB::EnsureDBServiceRunning(*manager, WaitUntilRunning(), bcMariaDB,
                                              {u" ", host_}));
  EXPECT_TRUE(TUtilDB::IsServiceRunning(*manager, u"", u"MariaDB"));
  // The MySQL flavours look for "MySql" and "MySql4", which do not exist.
  EXPECT_FALSE(TUtilDB::EnsureDBServiceRunning(*manager, WaitUntilRunning(), bcMySql8, {host_}));
}

TEST_F(ServiceWin32, AMissingServiceIsTheSystemsError) {
  try {
    // This overload takes no ServiceManager, so the missing service is looked up without the
    // fixture's manager.
    TUtilDB::IsServiceRunning(u"", u"NoSuchService");
    ADD_FAILURE() << "no failure";
  } catch (const rtl::EOSError& e) {
    EXPECT_EQ(e.Code(), ERROR_SERVICE_DOES_NOT_EXIST);
    // 1060 is ERROR_SERVICE_DOES_NOT_EXIST; the message is this fixed head followed by the
    // system's own text.
    const std::u16string head = u"System Error.  Code: 1060.\r\n";
    EXPECT_TRUE(e.Message().starts_with(head));
    EXPECT_GT(e.Message().size(), head.size()) << "the system's text follows";
  }
}

}  // namespace
