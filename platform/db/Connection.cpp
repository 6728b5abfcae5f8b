#include "platform/db/Connection.h"

#include <errmsg.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/db/MySql.h"
#include "platform/db/Socket.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

namespace db {
namespace {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// The client's calls run as coroutines on a stack of this size. Logins with
// every allowed method need less than 16 KiB, also under AddressSanitizer
// (8 KiB overflows there); the rest is room for other crypto libraries.
constexpr std::size_t kClientStack = 256 * 1024;

// The login methods that never send the password in clear, whatever the
// server asks for; the connection is never encrypted.
constexpr char kSafeLogins[] =
    "mysql_native_password,caching_sha2_password,sha256_password,client_ed25519";

rtl::EDatabaseError ClientError(MYSQL* handle) {
  std::u16string message = rtl::Utf8ToUtf16(mysql_error(handle));
  if (message.empty()) message = u"Unknown database error " + rtl::IntToStr(mysql_errno(handle));
  return rtl::EDatabaseError(std::move(message));
}

// What the client's socket is ready for once it is, or MYSQL_WAIT_TIMEOUT
// when deadline comes first.
int Ready(MYSQL* handle, int waitFor, Deadline deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int ready = left <= 0 ? 0
                                : PollSocket(mysql_get_socket(handle), waitFor,
                                             static_cast<int>(std::min<long long>(left, INT_MAX)));
    if (ready > 0) return ready;
    if (ready == 0) {
      // The client names the system error of the failed read in its message:
      // the time-out, not the last "would block".
      errno = ETIMEDOUT;
      return MYSQL_WAIT_TIMEOUT;
    }
  }
}

// Drives one call of the client's non-blocking API to its end: status is
// what the call's start gave, resume its continuation. Past deadline the
// call is resumed with a time-out, so the client fails it in its own words.
template <typename Resume>
void Finish(MYSQL* handle, int status, Deadline deadline, Resume resume) {
  while (status != 0) status = resume(Ready(handle, status, deadline));
}

// start(&result, handle, args...) with cont, driven by Finish.
template <typename R, typename... A>
R Call(Deadline deadline, int (*start)(R*, MYSQL*, A...), int (*cont)(R*, MYSQL*, int),
       MYSQL* handle, std::type_identity_t<A>... args) {
  R result{};
  Finish(handle, start(&result, handle, args...), deadline,
         [&](int ready) { return cont(&result, handle, ready); });
  return result;
}

// Closes and frees handle, saying goodbye to the server by deadline at most.
void Close(MYSQL* handle, Deadline deadline) {
  Finish(handle, mysql_close_start(handle), deadline,
         [&](int ready) { return mysql_close_cont(handle, ready); });
}

MYSQL* NewHandle() {
  MYSQL* handle = mysql_init(nullptr);
  if (!handle) throw rtl::EDatabaseError(u"Out of memory while connecting");
  const unsigned protocol = MYSQL_PROTOCOL_TCP;
  if (mysql_options(handle, MYSQL_OPT_NONBLOCK, &kClientStack) != 0 ||
      mysql_options(handle, MYSQL_OPT_PROTOCOL, &protocol) != 0 ||
      mysql_options(handle, MARIADB_OPT_RESTRICTED_AUTH, kSafeLogins) != 0 ||
      mysql_options(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4") != 0) {
    const rtl::EDatabaseError error = ClientError(handle);
    mysql_close(handle);
    throw error;
  }
  return handle;
}

// The numeric addresses of host. A numeric host is its own answer. A name is
// looked up on a thread of its own so that silent name servers cost no more
// than the time left; when deadline comes first the thread is left to finish
// alone and drops its answer.
std::vector<std::string> Resolve(const std::string& host, Deadline deadline) {
  if (ResolvedHost numeric = ParseNumericHost(host); numeric.error == 0 && !numeric.addresses.empty())
    return std::move(numeric.addresses);
  struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<ResolvedHost> answer;
  };
  const auto lookup = std::make_shared<Lookup>();
  std::thread([lookup, host] {
    ResolvedHost answer = ResolveHost(host);
    const std::lock_guard lock(lookup->mutex);
    lookup->answer = std::move(answer);
    lookup->done.notify_all();
  }).detach();
  std::unique_lock lock(lookup->mutex);
  const bool answered =
      lookup->done.wait_until(lock, deadline, [&] { return lookup->answer.has_value(); });
  const int error = answered ? lookup->answer->error : kResolverNoAnswer;
  // The client's own words for a name it cannot look up.
  if (error != 0 || lookup->answer->addresses.empty())
    throw rtl::EDatabaseError(u"Unknown server host '" + rtl::Utf8ToUtf16(host) + u"' (" +
                              rtl::IntToStr(error) + u")");
  return lookup->answer->addresses;
}

}  // namespace

void RaiseMySqlError(MYSQL* handle) { throw ClientError(handle); }

Result Execute(MYSQL* handle, unsigned timeoutSeconds, const std::string& statement) {
  if (!handle) throw rtl::EDatabaseError(u"Connection is not active");
  const Deadline deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  if (Call(deadline, mysql_real_query_start, mysql_real_query_cont, handle, statement.data(),
           statement.size()) != 0)
    RaiseMySqlError(handle);
  Result first(nullptr, mysql_free_result);
  for (bool isFirst = true;; isFirst = false) {
    Result result(Call(deadline, mysql_store_result_start, mysql_store_result_cont, handle),
                  mysql_free_result);
    // No result set is also how a failed read shows; only the error tells.
    if (!result && mysql_errno(handle) != 0) RaiseMySqlError(handle);
    if (isFirst) first = std::move(result);
    const int next = Call(deadline, mysql_next_result_start, mysql_next_result_cont, handle);
    if (next > 0) RaiseMySqlError(handle);
    if (next < 0) return first;
  }
}

TUniConnection::TUniConnection() : impl_(std::make_unique<Impl>()) {}

TUniConnection::~TUniConnection() { Disconnect(); }

void TUniConnection::Connect() {
  Disconnect();
  // Connector/C reads port 0 as "the default"; a configured 0 or a port
  // beyond 65535 is refused instead of silently reaching 3306.
  if (Port <= 0 || Port > 65535) throw rtl::EDatabaseError(u"Invalid port " + rtl::IntToStr(Port));
  const Deadline deadline = Clock::now() + std::chrono::seconds(TimeoutSeconds);
  // Also starts the socket layer where the system needs it, before the lookup.
  if (mysql_library_init(0, nullptr, nullptr) != 0)
    throw rtl::EDatabaseError(u"The database client could not start");
  const std::string user = rtl::Utf16ToUtf8(Username);
  const std::string password = rtl::Utf16ToUtf8(Password);
  const std::string database = rtl::Utf16ToUtf8(Database);
  const std::vector<std::string> addresses =
      Resolve(Server.empty() ? "localhost" : rtl::Utf16ToUtf8(Server), deadline);
  // Each address in turn while time is left, as long as the last could not be reached.
  for (std::size_t i = 0;; ++i) {
    MYSQL* handle = NewHandle();
    if (Call(deadline, mysql_real_connect_start, mysql_real_connect_cont, handle,
             addresses[i].c_str(), user.c_str(), password.c_str(),
             database.empty() ? nullptr : database.c_str(), static_cast<unsigned>(Port), nullptr,
             static_cast<unsigned long>(CLIENT_MULTI_RESULTS))) {
      impl_->handle = handle;
      break;
    }
    const unsigned code = mysql_errno(handle);
    const bool unreached = code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR;
    const rtl::EDatabaseError error = ClientError(handle);
    Close(handle, deadline);
    if (!unreached || i + 1 == addresses.size() || Clock::now() >= deadline) throw error;
  }
  if (AfterConnect) AfterConnect();
}

bool TUniConnection::Connected() const { return impl_->handle != nullptr; }

void TUniConnection::Disconnect() {
  if (!impl_->handle) return;
  Close(impl_->handle, Clock::now() + std::chrono::seconds(TimeoutSeconds));
  impl_->handle = nullptr;
}

void TUniConnection::ExecSQL(const std::u16string& statement) {
  Execute(impl_->handle, TimeoutSeconds, rtl::Utf16ToUtf8(statement));
}

}  // namespace db
