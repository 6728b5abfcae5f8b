// Private to the db target: the Connector/C handle behind TUniConnection and
// the one place where client errors become exceptions.
#pragma once

#include <mysql.h>

#include <memory>
#include <string>

#include "platform/db/Connection.h"

namespace db {

struct TUniConnection::Impl {
  MYSQL* handle = nullptr;
};

using Result = std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)>;

// The client's last error on handle as an EDatabaseError.
[[noreturn]] void RaiseMySqlError(MYSQL* handle);

// Runs statement on handle (null: not connected) and reads every result it
// gives, all within timeoutSeconds of wall time from send to last row. Gives
// the first result set, null when the statement returned none. Fails with
// the client's error, whichever call met it.
Result Execute(MYSQL* handle, unsigned timeoutSeconds, const std::string& statement);

}  // namespace db
