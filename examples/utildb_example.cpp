// Connects to the server that CZ_DB_HOST, CZ_DB_PORT, CZ_DB_USER and
// CZ_DB_PASSWORD name (as scripts/test-db prints them), tells which server
// it is, and writes a few values as SQL literals with what the server reads
// back from each.
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Lib/UtilDB.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

namespace {

std::u16string Environment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return rtl::Utf8ToUtf16(value ? value : fallback);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");  // the ANSI code page of ParamToSql
  try {
    db::TUniConnection connection;
    connection.Server = Environment("CZ_DB_HOST", "localhost");
    connection.Port = rtl::StrToIntDef(Environment("CZ_DB_PORT", "3306"), 3306);
    connection.Username = Environment("CZ_DB_USER", "root");
    connection.Password = Environment("CZ_DB_PASSWORD", "");
    connection.Connect();

    const char* flavours[] = {"MySQL 4 or 5", "MySQL 8", "MariaDB"};
    std::cout << "server: " << flavours[TUtilDB::GetBancoConfigurado(connection, true)] << '\n';

    db::TUniQuery query(&connection);
    for (const rtl::Variant& value :
         {rtl::Variant(42), rtl::Variant(2.5), rtl::Variant(u"O'Brien \"Jr\"\\"),
          rtl::Variant(u"S\u00e3o Paulo"), rtl::Variant(true), rtl::Variant::Null(),
          rtl::Variant::FromDateTime(rtl::EncodeDate(2024, 2, 29))}) {
      const std::u16string literal = TUtilDB::ParamToSql(value);
      query.SetSQL(u"SELECT " + literal + u" AS v");
      query.Open();
      const db::TField& read = query.FieldByName(u"v");
      std::cout << rtl::Utf16ToUtf8(literal) << " -> "
                << (read.IsNull() ? "(null)" : rtl::Utf16ToUtf8(read.AsString())) << '\n';
      query.Close();
    }
  } catch (const rtl::Exception& failure) {
    std::cerr << "utildb_example: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
