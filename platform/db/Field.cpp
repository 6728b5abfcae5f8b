/*
 * Fields hold no values: each reads its dataset's edit buffer, current record or calculated slot
 * through CurrentValue and its index. Every setter goes through Write, which checks with the
 * dataset, converts by the field class's Convert, stores into ValueSlot and runs OnValidate,
 * putting back the old value if that handler throws. It then calls FieldChanged so the dataset can
 * recalculate. Subclasses differ only in Convert, which maps text and other variants to their own
 * kind; the dataset's FindRecord uses the same Convert for search keys.
 */
#include "platform/db/Field.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/db/ColumnTyping.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

namespace db {
namespace {

// Null and Empty are one case for every getter and Convert here.
bool IsNullOrEmpty(const rtl::Variant& value) {
  return value.Target().IsNull() || value.Target().IsEmpty();
}

// The value's text when it is a text, else nothing.
std::optional<std::u16string> TextOf(const rtl::Variant& value) {
  const rtl::TVarType type = value.Target().VarType();
  if (type != rtl::varUString && type != rtl::varOleStr && type != rtl::varString)
    return std::nullopt;
  return rtl::VarToUnicodeString(value);
}

// Builds the conversion error, as in "'yes' is not a valid boolean value".
rtl::EConvertError NotA(const std::u16string& text, const char16_t* what) {
  return rtl::EConvertError(u"'" + text + u"' is not a valid " + what);
}

// Decimal integers of the 64-bit ranges beyond StrToInt's 32 bits: signed
// from -2^63, unsigned up to 2^64 - 1; those past the signed range keep the
// unsigned kind.
std::optional<rtl::Variant> TextToLargeint(std::u16string_view text) {
  // Tries 32-bit StrToInt first. Otherwise leading spaces and one sign are allowed, then digits
  // only, so trailing spaces or a bare sign fail.
  if (const auto small = rtl::TryStrToInt(text)) return rtl::Variant(std::int64_t{*small});
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  if (i == text.size()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    const std::uint64_t digit = text[i] - u'0';
    // Checks before multiplying: at 1844674407370955161 a digit 5 gives 18446744073709551615 and
    // passes, while 6 exceeds (UINT64_MAX - 6) / 10 and is refused.
    if (magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (negative) {
    // A negative magnitude may reach 2^63, so -9223372036854775808 is valid; 0 - magnitude wraps
    // in unsigned arithmetic to the bits of the negative value.
    if (magnitude > UINT64_C(9223372036854775808)) return std::nullopt;
    return rtl::Variant(static_cast<std::int64_t>(0 - magnitude));
  }
  // Above INT64_MAX, as with 9223372036854775808, the value keeps the unsigned kind.
  if (magnitude > INT64_MAX) return rtl::Variant::FromUInt64(magnitude);
  return rtl::Variant(static_cast<std::int64_t>(magnitude));
}

}  // namespace

TField::TField(TDataSet& dataSet, std::u16string name, TFieldType type, TFieldKind kind)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), kind_(kind) {}

rtl::Variant TField::AsVariant() const { return dataSet_.CurrentValue(index_); }

bool TField::IsNull() const { return IsNullOrEmpty(dataSet_.CurrentValue(index_)); }

// The getters give an empty, zero or false value for Null instead of converting it.
std::u16string TField::AsString() const {
  return IsNull() ? std::u16string() : rtl::VarToUnicodeString(dataSet_.CurrentValue(index_));
}

double TField::AsFloat() const {
  return IsNull() ? 0.0 : rtl::VarToDouble(dataSet_.CurrentValue(index_));
}

rtl::Currency TField::AsCurrency() const {
  return IsNull() ? rtl::Currency() : rtl::VarToCurrency(dataSet_.CurrentValue(index_));
}

rtl::TDateTime TField::AsDateTime() const {
  return IsNull() ? 0.0 : rtl::VarToDateTime(dataSet_.CurrentValue(index_));
}

std::int32_t TField::AsInteger() const {
  return IsNull() ? 0 : rtl::VarToInt32(dataSet_.CurrentValue(index_));
}

std::int64_t TField::AsLargeInt() const {
  return IsNull() ? 0 : rtl::VarToInt64(dataSet_.CurrentValue(index_));
}

// Any non-zero number is true, so 0.5 reads as true.
bool TField::AsBoolean() const {
  return !IsNull() && rtl::VarToDouble(dataSet_.CurrentValue(index_)) != 0;
}

std::u16string TField::Text() const { return GetText(false); }

std::u16string TField::DisplayText() const { return GetText(true); }

// Without OnGetText, Text and DisplayText both give AsString; with it, the handler fills text, and
// the flag tells which of the two was asked for.
std::u16string TField::GetText(bool display) const {
  if (!OnGetText) return AsString();
  std::u16string text;
  OnGetText(*this, text, display);
  return text;
}

void TField::SetAsVariant(const rtl::Variant& value) { Write(value); }
void TField::SetAsVariant(const rtl::Variant& value, const rtl::TFormatSettings& settings) {
  Write(value, settings);
}
void TField::SetAsString(std::u16string_view value) { Write(rtl::Variant(std::u16string(value))); }
void TField::SetAsFloat(double value) { Write(rtl::Variant(value)); }
void TField::SetAsCurrency(rtl::Currency value) { Write(rtl::Variant(value)); }
void TField::SetAsDateTime(rtl::TDateTime value) { Write(rtl::Variant::FromDateTime(value)); }
void TField::SetAsInteger(std::int32_t value) { Write(rtl::Variant(value)); }
void TField::SetAsLargeInt(std::int64_t value) { Write(rtl::Variant(value)); }
void TField::SetAsBoolean(bool value) { Write(rtl::Variant(value)); }
void TField::Clear() { Write(rtl::Variant::Null()); }

// OnSetText takes over completely; no conversion or write happens here unless the handler does it.
void TField::SetText(std::u16string_view value) {
  if (OnSetText) {
    OnSetText(*this, std::u16string(value));
  } else {
    SetAsString(value);
  }
}

void TField::Write(const rtl::Variant& value) { Write(value, rtl::FormatSettings()); }

// Checking and converting come before the store, so a refused write or a failed conversion leaves
// the slot untouched.
void TField::Write(const rtl::Variant& value, const rtl::TFormatSettings& settings) {
  dataSet_.CheckWrite(*this);
  rtl::Variant converted = Convert(value, settings);
  rtl::Variant* slot = dataSet_.ValueSlot(*this);
  rtl::Variant old = std::exchange(*slot, std::move(converted));
  if (OnValidate) {
    try {
      OnValidate(*this);
    } catch (...) {
      // The slot is looked up again because the handler may have changed the dataset; if there is
      // none, nothing is restored. FieldChanged is skipped on failure.
      if (rtl::Variant* again = dataSet_.ValueSlot(*this)) *again = std::move(old);
      throw;
    }
  }
  dataSet_.FieldChanged(*this);
}

// Keeps any value, only folding Empty into Null.
rtl::Variant TField::Convert(const rtl::Variant& value, const rtl::TFormatSettings&) const {
  return IsNullOrEmpty(value) ? rtl::Variant::Null() : value;
}

// Any non-null value becomes text with the given settings and the ANSI code page; unlike the
// numeric and date overloads, text is not tested for emptiness here.
rtl::Variant TStringField::Convert(const rtl::Variant& value,
                                   const rtl::TFormatSettings& settings) const {
  if (IsNullOrEmpty(value)) return rtl::Variant::Null();
  return rtl::Variant(rtl::VarToUnicodeString(value, settings, rtl::CodePage::Ansi()));
}

// Text goes through StrToInt without the settings, and other values through VarToInt32 with them;
// empty text becomes Null.
rtl::Variant TIntegerField::Convert(const rtl::Variant& value,
                                    const rtl::TFormatSettings& settings) const {
  if (IsNullOrEmpty(value)) return rtl::Variant::Null();
  if (const auto text = TextOf(value))
    return text->empty() ? rtl::Variant::Null() : rtl::Variant(rtl::StrToInt(*text));
  return rtl::Variant(rtl::VarToInt32(value, settings));
}

rtl::Variant TLargeintField::Convert(const rtl::Variant& value,
                                     const rtl::TFormatSettings& settings) const {
  if (IsNullOrEmpty(value)) return rtl::Variant::Null();
  if (const auto text = TextOf(value)) {
    if (text->empty()) return rtl::Variant::Null();
    if (auto number = TextToLargeint(*text)) return std::move(*number);
    throw NotA(*text, u"integer value");
  }
  // Unsigned 64-bit values are kept as they are instead of passing through VarToInt64.
  if (value.Target().VarType() == rtl::varUInt64) return value.Target();
  return rtl::Variant(rtl::VarToInt64(value, settings));
}

// Accepts "true" or "false" in any ASCII case, or integer text where non-zero is true: "2" gives
// true and "yes" throws. Non-text values are true when non-zero as a double.
rtl::Variant TBooleanField::Convert(const rtl::Variant& value,
                                    const rtl::TFormatSettings& settings) const {
  if (IsNullOrEmpty(value)) return rtl::Variant::Null();
  if (const auto text = TextOf(value)) {
    if (text->empty()) return rtl::Variant::Null();
    const std::u16string lower = rtl::AsciiLowerCase(*text);
    if (lower == u"true") return rtl::Variant(true);
    if (lower == u"false") return rtl::Variant(false);
    if (const auto number = rtl::TryStrToInt(*text)) return rtl::Variant(*number != 0);
    throw NotA(*text, u"boolean value");
  }
  return rtl::Variant(rtl::VarToDouble(value, settings) != 0);
}

rtl::Variant TFloatField::Convert(const rtl::Variant& value,
                                  const rtl::TFormatSettings& settings) const {
  if (IsNullOrEmpty(value)) return rtl::Variant::Null();
  if (const auto text = TextOf(value)) {
    if (text->empty()) return rtl::Variant::Null();
    // Text is parsed with the settings' decimal separator: with ',' as separator, "2,5" reads as
    // 2.5.
    if (const auto number = rtl::TryTextToFloat(*text, settings.DecimalSeparator))
      return rtl::Variant(*number);
    throw NotA(*text, u"floating point value");
  }
  return rtl::Variant(rtl::VarToDouble(value, settings));
}

// Ignores the settings: text is tried as date and time, then as time alone, and throws when
// neither parses.
rtl::Variant TDateTimeField::Convert(const rtl::Variant& value, const rtl::TFormatSettings&) const {
  if (IsNullOrEmpty(value)) return rtl::Variant::Null();
  if (const auto text = TextOf(value)) {
    if (text->empty()) return rtl::Variant::Null();
    const std::string utf8 = rtl::Utf16ToUtf8(*text);
    rtl::Variant date = DateTimeText(utf8);
    if (date.IsNull()) date = TimeText(utf8);
    if (date.IsNull()) throw NotA(*text, u"date and time");
    return date;
  }
  return rtl::Variant::FromDateTime(rtl::VarToDateTime(value));
}

// std::trunc drops the fraction toward zero, so 45351.75 becomes 45351.
rtl::Variant TDateField::Convert(const rtl::Variant& value,
                                 const rtl::TFormatSettings& settings) const {
  const rtl::Variant dateTime = TDateTimeField::Convert(value, settings);
  if (dateTime.IsNull()) return dateTime;
  return rtl::Variant::FromDateTime(std::trunc(rtl::VarToDateTime(dateTime)));
}

}  // namespace db
