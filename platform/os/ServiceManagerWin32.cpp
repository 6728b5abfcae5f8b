// The service manager is Windows' service control manager.
#include <windows.h>
// Its macro would rename the interface's member in this file only.
#undef OpenService

#include "platform/os/ServiceManager.h"
#include "platform/rtl/WideText.h"

namespace os {
namespace {

// Owns one service control manager handle and closes it when destroyed. The methods below
// static_cast each Handle they receive to ScHandle, so they expect only handles that this
// ControlManager returned.
struct ScHandle : ServiceManager::Handle {
  explicit ScHandle(SC_HANDLE handle) : handle(handle) {}
  ~ScHandle() override { CloseServiceHandle(handle); }
  SC_HANDLE handle;
};

// Paused, pause-pending, continue-pending and any other value all become kOther.
ServiceState StateOf(DWORD state) {
  switch (state) {
    case SERVICE_STOPPED: return ServiceState::kStopped;
    case SERVICE_START_PENDING: return ServiceState::kStartPending;
    case SERVICE_RUNNING: return ServiceState::kRunning;
    case SERVICE_STOP_PENDING: return ServiceState::kStopPending;
    default: return ServiceState::kOther;
  }
}

class ControlManager final : public ServiceManager {
 public:
  // An empty host passes a null machine name, which opens this computer's manager. Only
  // SC_MANAGER_CONNECT is requested, which is the right that opening services needs.
  std::unique_ptr<Handle> OpenManager(const std::u16string& host) override {
    const std::wstring machine = rtl::WideText(host);
    const SC_HANDLE manager =
        OpenSCManagerW(host.empty() ? nullptr : machine.c_str(), nullptr, SC_MANAGER_CONNECT);
    if (!manager) return Failed(GetLastError());
    return std::make_unique<ScHandle>(manager);
  }

  // The rights go through unchanged, because the kService* values are the manager's own bits.
  std::unique_ptr<Handle> OpenService(Handle& manager, const std::u16string& name,
                                      std::uint32_t rights) override {
    const SC_HANDLE handle =
        OpenServiceW(static_cast<ScHandle&>(manager).handle, rtl::WideText(name).c_str(), rights);
    if (!handle) return Failed(GetLastError());
    return std::make_unique<ScHandle>(handle);
  }

  std::optional<ServiceState> QueryState(Handle& service) override {
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(static_cast<ScHandle&>(service).handle, &status)) {
      Failed(GetLastError());
      return std::nullopt;
    }
    return StateOf(status.dwCurrentState);
  }

  // The service gets no arguments. A service that already runs fails here with
  // ERROR_SERVICE_ALREADY_RUNNING in LastError().
  bool Start(Handle& service) override {
    if (StartServiceW(static_cast<ScHandle&>(service).handle, 0, nullptr)) return true;
    Failed(GetLastError());
    return false;
  }

  int LastError() const override { return lastError_; }

 private:
  // Returns nullptr so that the open methods can return its result directly as an empty
  // unique_ptr. A later success does not clear lastError_.
  std::nullptr_t Failed(DWORD error) {
    lastError_ = static_cast<int>(error);
    return nullptr;
  }

  int lastError_ = 0;
};

}  // namespace

std::unique_ptr<ServiceManager> SystemServiceManager() {
  return std::make_unique<ControlManager>();
}

// The global qualifier reaches the Win32 Sleep rather than calling os::Sleep itself.
void Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

}  // namespace os
