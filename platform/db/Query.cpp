/*
 * Builds and runs a query's SQL on a MySQL connection and turns the result into dataset fields and
 * in-memory records. SetSQL parses the parameter markers of the text and keeps the values of
 * parameters whose names match, ignoring case. OpenCursor connects when needed, writes each
 * parameter's value into the statement as a literal, sends it, creates one field per column and
 * reads every row. Only columns of the first column's table can be written, and those with a
 * default value are noted so that InitRecord can fetch the defaults for a new record with one more
 * statement.
 */
#include "platform/db/Query.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/db/ColumnTyping.h"
#include "platform/db/MySql.h"
#include "platform/db/SqlParams.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/LocaleCase.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

namespace db {
namespace {

// A null pointer reads as the empty text, and its length is then ignored.
std::u16string Text(const char* text, unsigned length) {
  return rtl::Utf8ToUtf16(std::string_view(text ? text : "", text ? length : 0));
}

// Runs statement and returns its whole result set.
Result Run(MYSQL* handle, unsigned timeoutSeconds, const std::string& statement) {
  Result result = Execute(handle, timeoutSeconds, statement);
  // Callers here need rows, so a statement that returns no result set is an error rather than an
  // empty result.
  if (!result) throw rtl::EDatabaseError(u"The statement returned no result set");
  return result;
}

std::string Quoted(MYSQL* handle, const std::string& text) {
  // The worst case escapes every byte, doubling the size, and the client also writes a terminating
  // zero. The buffer is then cut to the length it reports, so "a'b" (3 bytes) gets a 7-byte
  // buffer.
  std::string escaped(text.size() * 2 + 1, '\0');
  // Escapes as the connection's character set and SQL mode require.
  escaped.resize(mysql_real_escape_string(handle, escaped.data(), text.data(), text.size()));
  return "'" + escaped + "'";
}

std::string Identifier(std::u16string_view name) {
  std::string quoted = "`";
  for (const char c : rtl::Utf16ToUtf8(name)) {
    // A backtick inside the name is doubled, so a`b becomes `a``b`.
    if (c == '`') quoted += '`';
    quoted += c;
  }
  return quoted + "`";
}

// value as a literal of its kind.
std::string Literal(MYSQL* handle, const rtl::Variant& value) {
  const rtl::Variant& v = value.Target();
  switch (v.VarType()) {
    case rtl::varEmpty:
    case rtl::varNull:
      return "NULL";
    case rtl::varBoolean:
      // Any nonzero value becomes TRUE.
      return rtl::VarToInt64(v) ? "TRUE" : "FALSE";
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
    case rtl::varInt64:
    case rtl::varUInt64:
      return rtl::Utf16ToUtf8(rtl::VarToUnicodeString(v));
    case rtl::varSingle:
    case rtl::varDouble: {
      const double number = rtl::VarToDouble(v);
      // NaN and the infinities have no SQL number form, so they fail rather than produce text the
      // server would reject.
      if (!std::isfinite(number))
        throw rtl::EDatabaseError(u"The value " + rtl::VarToUnicodeString(v) +
                                  u" has no SQL literal");
      char digits[32];
      // to_chars without a format gives the shortest text that reads back as the same double,
      // always with "." whatever the locale. 32 characters are enough for any double.
      return std::string(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    }
    case rtl::varCurrency:
      return rtl::Utf16ToUtf8(rtl::CurrToStr(rtl::VarToCurrency(v), u'.'));
    case rtl::varDecimal:
      // A default TFormatSettings gives "." as the decimal point, independent of the process's
      // locale.
      return rtl::Utf16ToUtf8(
          rtl::VarToUnicodeString(v, rtl::TFormatSettings(), rtl::CodePage::Ansi()));
    case rtl::varDate: {
      const rtl::DateTimeParts p = rtl::DecodeDateTime(rtl::VarToDateTime(v));
      char text[64];
      // The date and time are written as a quoted, zero-padded text with milliseconds to three
      // digits.
      std::snprintf(text, sizeof text, "'%04d-%02u-%02u %02u:%02u:%02u.%03u'", p.Year, p.Month,
                    p.Day, p.Hour, p.Minute, p.Second, p.Millisecond);
      return text;
    }
    default:
      // Each byte becomes two uppercase hex digits, so the bytes 0x0A, 0xFF give X'0AFF'.
      if (v.IsArray()) {
        std::string hex = "X'";
        for (const unsigned char byte : rtl::VarToBytes(v)) {
          hex += "0123456789ABCDEF"[byte >> 4];
          hex += "0123456789ABCDEF"[byte & 15];
        }
        return hex + "'";
      }
      // Texts and every other kind become a quoted text escaped for this connection.
      return Quoted(handle, rtl::Utf16ToUtf8(rtl::VarToUnicodeString(v)));
  }
}

}  // namespace

void TUniQuery::SetSQL(std::u16string text) {
  // Any open result belongs to the old text, so the dataset is closed before the text and
  // parameters change.
  Close();
  sql_ = std::move(text);
  // Names compared lower-cased once each, so long texts stay linear.
  std::unordered_map<std::u16string, rtl::Variant> oldValues;
  // Values are moved out by lower-cased name. try_emplace keeps the first of two parameters whose
  // names differ only in case.
  for (TParam& param : params_.items_)
    oldValues.try_emplace(rtl::AnsiLowerCase(param.Name), std::move(param.Value));
  TParams parsed;
  std::unordered_set<std::u16string> seen;
  for (ParsedSql::Marker& marker : ParseSqlParams(sql_).Markers) {
    std::u16string key = rtl::AnsiLowerCase(marker.Name);
    // A name used more than once, in any case, yields one parameter with its first spelling.
    // OpenCursor looks up each occurrence by name, so all of them get the same value.
    if (!seen.insert(key).second) continue;
    TParam param{std::move(marker.Name), {}};
    // ":ID" keeps the value set for ":id". A new name starts Empty, which is written as NULL.
    if (const auto old = oldValues.find(key); old != oldValues.end()) param.Value = old->second;
    parsed.items_.push_back(std::move(param));
  }
  params_ = std::move(parsed);
}

bool TUniQuery::CanModify() const {
  return Active() && !ReadOnly && !UniDirectional && anyFieldCanBeModified_;
}

std::vector<TDataSet::Record> TUniQuery::OpenCursor() {
  if (!Connection) throw rtl::EDatabaseError(u"Connection is not active");
  // Opening a query on a closed connection connects it, as the access layer does.
  if (!Connection->Connected()) Connection->Connect();
  MYSQL* handle = Connection->impl_->handle;
  const ParsedSql parsed = ParseSqlParams(sql_);
  std::string statement;
  std::size_t done = 0;
  // parsed.Text holds the statement without the markers, and the offsets rise through it. With
  // markers at 3 and 7 in a 9-character text, the statement is text[0,3), a literal, text[3,7), a
  // literal, then text[7,9).
  for (const ParsedSql::Marker& marker : parsed.Markers) {
    statement +=
        rtl::Utf16ToUtf8(std::u16string_view(parsed.Text).substr(done, marker.Offset - done));
    // Fails with "Parameter not found" when no parameter has the marker's name.
    statement += Literal(handle, params_.ParamByName(marker.Name).Value);
    done = marker.Offset;
  }
  statement += rtl::Utf16ToUtf8(std::u16string_view(parsed.Text).substr(done));
  const Result result = Run(handle, Connection->TimeoutSeconds, statement);

  const unsigned columnCount = mysql_num_fields(result.get());
  const MYSQL_FIELD* columns = mysql_fetch_fields(result.get());
  std::vector<TFieldType> types(columnCount);
  // The updating table is the table of the first column; fields from other
  // tables and expressions cannot be written back.
  const std::u16string updatingDb =
      columnCount ? Text(columns[0].db, columns[0].db_length) : std::u16string();
  const std::u16string updatingTable =
      columnCount ? Text(columns[0].org_table, columns[0].org_table_length) : std::u16string();
  // The writing state is rebuilt on each open, so nothing from the previous result carries over.
  anyFieldCanBeModified_ = false;
  defaultsDatabase_ = updatingDb;
  defaultsTable_ = updatingTable;
  defaultColumns_.clear();
  for (unsigned i = 0; i < columnCount; ++i) {
    const MYSQL_FIELD& column = columns[i];
    types[i] = ColumnFieldType(column);
    TField& field = AddField(types[i], Text(column.name, column.name_length));
    const std::u16string table = Text(column.org_table, column.org_table_length);
    // Both the database and the table must match, so a table of the same name in another database
    // stays read-only.
    field.SetReadOnly(table.empty() || table != updatingTable ||
                      Text(column.db, column.db_length) != updatingDb);
    field.Required = Options.RequiredFields && (column.flags & NOT_NULL_FLAG);
    anyFieldCanBeModified_ = anyFieldCanBeModified_ || !field.ReadOnly();
    // Writable columns that have a default are noted by field index and source column name, for
    // InitRecord.
    if (!field.ReadOnly() && !(column.flags & NO_DEFAULT_VALUE_FLAG))
      defaultColumns_.push_back({field.Index(), Text(column.org_name, column.org_name_length)});
  }

  std::vector<Record> records;
  records.reserve(mysql_num_rows(result.get()));
  while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
    // NULL cells come as null pointers. The lengths let CellValue take values that contain zero
    // bytes.
    const unsigned long* lengths = mysql_fetch_lengths(result.get());
    Record record;
    record.reserve(columnCount);
    for (unsigned i = 0; i < columnCount; ++i)
      record.push_back(CellValue(types[i], columns[i], row[i], lengths[i]));
    records.push_back(std::move(record));
  }
  return records;
}

void TUniQuery::InitRecord(Record& record) {
  // Without the option, or without any column that has a default, the extra round trip is skipped
  // and the record stays all Null.
  if (!Options.DefaultValues || defaultColumns_.empty()) return;
  if (!Connection || !Connection->Connected())
    throw rtl::EDatabaseError(u"Connection is not active");
  // DEFAULT() needs a row of the table; the outer join gives one even when
  // the table is empty.
  std::string statement = "SELECT ";
  const std::string table = Identifier(defaultsDatabase_) + "." + Identifier(defaultsTable_);
  for (const DefaultColumn& column : defaultColumns_) {
    if (&column != &defaultColumns_.front()) statement += ", ";
    statement += "DEFAULT(" + table + "." + Identifier(column.Column) + ")";
  }
  // For columns a and b of `d`.`t`: SELECT DEFAULT(`d`.`t`.`a`), DEFAULT(`d`.`t`.`b`) FROM (SELECT
  // 1) AS `one` LEFT JOIN `d`.`t` ON FALSE.
  statement += " FROM (SELECT 1) AS `one` LEFT JOIN " + table + " ON FALSE";
  const Result result = Run(Connection->impl_->handle, Connection->TimeoutSeconds, statement);
  const MYSQL_FIELD* columns = mysql_fetch_fields(result.get());
  const MYSQL_ROW row = mysql_fetch_row(result.get());
  if (!row) throw rtl::EDatabaseError(u"The column defaults could not be read");
  const unsigned long* lengths = mysql_fetch_lengths(result.get());
  // Result column i belongs to defaultColumns_[i], because the select lists them in that order.
  // The value is read by the field's type, so it matches what OpenCursor stores.
  for (std::size_t i = 0; i < defaultColumns_.size(); ++i) {
    const int field = defaultColumns_[i].Field;
    record[field] = CellValue(Fields()[field].DataType(), columns[i], row[i], lengths[i]);
  }
}

TParam& TParams::operator[](int index) {
  // Shares the bounds check of the const form.
  return const_cast<TParam&>(static_cast<const TParams&>(*this)[index]);
}

const TParam& TParams::operator[](int index) const {
  if (index < 0 || index >= Count())
    throw rtl::ListIndexError(index);
  return items_[index];
}

TParam* TParams::FindParam(std::u16string_view name) {
  // A linear scan that returns the first name equal to name, ignoring case.
  for (TParam& param : items_)
    if (rtl::AnsiSameText(param.Name, name)) return &param;
  return nullptr;
}

TParam& TParams::ParamByName(std::u16string_view name) {
  if (TParam* param = FindParam(name)) return *param;
  throw rtl::EDatabaseError(u"Parameter '" + std::u16string(name) + u"' not found");
}

}  // namespace db
