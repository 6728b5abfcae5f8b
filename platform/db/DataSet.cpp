/*
 * An in-memory dataset holds rows fetched by OpenCursor as records_, one Variant per data column.
 * It also holds declared fields, which are calculated or lookup fields created while the dataset
 * is closed. RebuildFieldList puts data fields first and declared fields after, so a data field's
 * index is its column in every record, and calcValues_ keeps declared values at their own indexes.
 * Edit, Insert and Append fill editBuffer_, which Post writes into records_. Navigation and new
 * edits post any pending change first through CheckBrowseMode. Every move recomputes declared
 * fields and fires AfterScroll through Scrolled.
 */
#include "platform/db/DataSet.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/LocaleCase.h"
#include "platform/rtl/Text.h"

namespace db {
namespace {

// The three string kinds count as text; a text key is compared by its string form in Matches.
bool IsText(const rtl::Variant& value) {
  const rtl::TVarType type = value.Target().VarType();
  return type == rtl::varUString || type == rtl::varOleStr || type == rtl::varString;
}

// Every signed or unsigned integer kind named here counts, so that Matches can compare two such
// values without going through double.
bool IsInteger(const rtl::Variant& value) {
  switch (value.Target().VarType()) {
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
    case rtl::varInt64:
    case rtl::varUInt64:
      return true;
    default:
      return false;
  }
}

// Null and Empty are one case, for keys and stored values alike.
bool IsNullOrEmpty(const rtl::Variant& value) {
  return value.Target().IsNull() || value.Target().IsEmpty();
}

// Splits a semicolon list of names: "Code;Name" gives "Code" and "Name", and a list with no
// semicolon gives itself. The views point into names, so that text must outlive the result.
std::vector<std::u16string_view> SplitNames(std::u16string_view names) {
  std::vector<std::u16string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = names.find(u';', start);
    parts.push_back(names.substr(start, end == names.npos ? names.npos : end - start));
    if (end == names.npos) return parts;
    start = end + 1;
  }
}

// One key already converted by its field's rules; a text key keeps the form
// it is compared in.
struct Key {
  // Owned by the dataset; its Index() picks the column read from each record.
  const TField* field = nullptr;
  rtl::Variant value;
  bool text = false;
  // Set only for text keys: the key's string, lowercased when case is ignored, so it is built once
  // and not once per record.
  std::u16string compared;
};

// A null or empty key matches only a null or empty stored value, and a stored null never matches a
// real key. A non-text key compares as a double, so 2 matches 2.0. A text key compares with the
// stored value's string, as a prefix under loPartialKey: "Sao" matches "Sao Paulo".
bool Matches(const rtl::Variant& stored, const Key& key, TLocateOptions options) {
  if (IsNullOrEmpty(key.value)) return IsNullOrEmpty(stored);
  if (IsNullOrEmpty(stored)) return false;
  // Integers compare exactly, beyond the 53 bits of a double; an unsigned
  // value past the signed range by its digits, which are exact too.
  if (IsInteger(stored) && IsInteger(key.value)) {
    // For example, a stored UInt64 18446744073709551615 and a key of -1 compare as the strings
    // "18446744073709551615" and "-1", so they do not match.
    if (stored.Target().VarType() == rtl::varUInt64 ||
        key.value.Target().VarType() == rtl::varUInt64)
      return rtl::VarToUnicodeString(stored) == rtl::VarToUnicodeString(key.value);
    return rtl::VarToInt64(stored) == rtl::VarToInt64(key.value);
  }
  if (!key.text) return rtl::VarToDouble(stored) == rtl::VarToDouble(key.value);
  std::u16string value = rtl::VarToUnicodeString(stored);
  // Folded by the same AnsiLowerCase that FindRecord applies to the key, so both sides are
  // lowercased alike.
  if (options & loCaseInsensitive) value = rtl::AnsiLowerCase(value);
  if (options & loPartialKey) return value.starts_with(key.compared);
  return value == key.compared;
}

rtl::EDatabaseError NotEditing() {
  return rtl::EDatabaseError(u"Dataset not in edit or insert mode");
}

}  // namespace

// Throws ListIndexError for a negative index or one at or past Count().
TField& TFields::operator[](int index) const {
  if (index < 0 || index >= Count()) throw rtl::ListIndexError(index);
  return *fields_[index];
}

TDataSet::~TDataSet() = default;

// A column named like a declared field, ignoring ASCII case, fails the open. On any failure the
// records and column fields are dropped and the list is rebuilt from the declared fields alone,
// which leaves the dataset closed.
void TDataSet::Open() {
  if (Active()) return;
  try {
    records_ = OpenCursor();
    for (const auto& declared : declaredFields_)
      for (const auto& data : dataFields_)
        if (rtl::AsciiUpperCase(data->FieldName()) == rtl::AsciiUpperCase(declared->FieldName()))
          throw rtl::EDatabaseError(u"Duplicate field name '" + declared->FieldName() + u"'");
  } catch (...) {
    records_.clear();
    dataFields_.clear();
    RebuildFieldList();
    throw;
  }
  // Renumbers the fields before any value is read, and resets calcValues_ to Null for the new
  // field count.
  RebuildFieldList();
  state_ = TDataSetState::dsBrowse;
  current_ = records_.empty() ? -1 : 0;
  eof_ = records_.empty();
  // Calculated and lookup values exist for the first record before AfterOpen and AfterScroll see
  // it.
  CalculateFields(true);
  if (AfterOpen) AfterOpen(*this);
  if (AfterScroll) AfterScroll(*this);
}

// A pending edit or insert is thrown away, not posted, and no handler runs. Declared fields stay
// for the next Open.
void TDataSet::Close() {
  if (!Active()) return;
  state_ = TDataSetState::dsInactive;
  records_.clear();
  dataFields_.clear();
  editBuffer_.reset();
  RebuildFieldList();
  current_ = -1;
  eof_ = true;
}

// Only non-data kinds may be declared, only while closed, and only under a name that no current
// field has, ignoring ASCII case.
TField& TDataSet::CreateField(TFieldType type, std::u16string name, TFieldKind kind) {
  if (Active()) throw rtl::EDatabaseError(u"Cannot perform this operation on an open dataset");
  if (kind == fkData)
    throw rtl::EDatabaseError(u"Data field '" + name +
                              u"' can only come from the dataset's columns");
  if (FindField(name)) throw rtl::EDatabaseError(u"Duplicate field name '" + name + u"'");
  declaredFields_.push_back(MakeField(*this, type, std::move(name), kind));
  RebuildFieldList();
  return *declaredFields_.back();
}

// A linear search, ignoring ASCII case, that returns the first field in list order, so data fields
// are found before declared ones.
TField* TDataSet::FindField(std::u16string_view name) const {
  const std::u16string wanted = rtl::AsciiUpperCase(name);
  for (TField* field : fields_.fields_)
    if (rtl::AsciiUpperCase(field->FieldName()) == wanted) return field;
  return nullptr;
}

TField& TDataSet::FieldByName(std::u16string_view name) const {
  if (TField* field = FindField(name)) return *field;
  throw rtl::EDatabaseError(u"Field '" + std::u16string(name) + u"' not found");
}

// An empty dataset gets current -1 and Eof, yet it still recalculates and fires AfterScroll.
void TDataSet::First() {
  CheckBrowseMode();
  current_ = records_.empty() ? -1 : 0;
  eof_ = records_.empty();
  Scrolled();
}

// At the last record only Eof is set. With 3 records and current 2, current stays 2, with no
// recalculation or AfterScroll. On an empty set -1 + 1 >= 0, so Eof is set as well.
void TDataSet::Next() {
  CheckBrowseMode();
  if (current_ + 1 >= RecordCount()) {
    eof_ = true;
    return;
  }
  ++current_;
  Scrolled();
}

// On no match the position and Eof stay as they were, though a pending edit has already been
// posted by CheckBrowseMode.
bool TDataSet::Locate(std::u16string_view keyFields, const rtl::Variant& keyValues,
                      TLocateOptions options) {
  CheckBrowseMode();
  const int found = FindRecord(keyFields, keyValues, options);
  if (found < 0) return false;
  current_ = found;
  eof_ = false;
  Scrolled();
  return true;
}

// Searches exactly and with case (options 0) through the stored records only, so this dataset's
// pending edit is not seen; no match gives Null. It neither moves nor posts, which lets another
// dataset's CalculateFields call it.
rtl::Variant TDataSet::Lookup(std::u16string_view keyFields, const rtl::Variant& keyValues,
                              std::u16string_view resultField) const {
  CheckActive();
  const TField& result = FieldByName(resultField);
  if (result.FieldKind() != fkData)
    throw rtl::EDatabaseError(u"Field '" + result.FieldName() + u"' is not a data field");
  const int found = FindRecord(keyFields, keyValues, 0);
  return found < 0 ? rtl::Variant::Null() : records_[found][result.Index()];
}

// Does nothing while already editing or inserting. On an empty dataset it starts an insert at 0
// instead, and BeforeEdit and AfterEdit do not run. The buffer is a copy of the current record,
// and records_ changes only on Post.
void TDataSet::Edit() {
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  CheckBrowseMode();
  CheckCanModify();
  if (records_.empty()) {
    StartInsert(0);
    return;
  }
  if (BeforeEdit) BeforeEdit(*this);
  editBuffer_ = records_[current_];
  state_ = TDataSetState::dsEdit;
  if (AfterEdit) AfterEdit(*this);
}

void TDataSet::Append() {
  CheckBrowseMode();
  CheckCanModify();
  StartInsert(RecordCount());
}

// Places the new row before the current one, or at 0 when there is none; Append passes
// RecordCount() so the row goes after the last.
void TDataSet::Insert() {
  CheckBrowseMode();
  CheckCanModify();
  StartInsert(current_ < 0 ? 0 : current_);
}

// An insert lands at insertPosition_ and becomes current: with 3 records and position 1 the new
// row is index 1, and old rows 1 and 2 move to 2 and 3. Declared values are not recomputed here.
void TDataSet::Post() {
  CheckActive();
  if (state_ == TDataSetState::dsEdit) {
    records_[current_] = std::move(*editBuffer_);
  } else if (state_ == TDataSetState::dsInsert) {
    records_.insert(records_.begin() + insertPosition_, std::move(*editBuffer_));
    current_ = insertPosition_;
  } else {
    throw NotEditing();
  }
  editBuffer_.reset();
  state_ = TDataSetState::dsBrowse;
  eof_ = false;
}

// StartInsert never changes current_, so after a cancelled insert the earlier record is current
// again; its declared values are recomputed, without AfterScroll.
void TDataSet::Cancel() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  editBuffer_.reset();
  state_ = TDataSetState::dsBrowse;
  eof_ = records_.empty();
  CalculateFields(true);
}

// The index is the field's column in each record, and RebuildFieldList later gives it the same
// number because data fields come first.
TField& TDataSet::AddField(TFieldType type, std::u16string name) {
  dataFields_.push_back(MakeField(*this, type, std::move(name), fkData));
  dataFields_.back()->index_ = static_cast<int>(dataFields_.size()) - 1;
  return *dataFields_.back();
}

// A type not listed gets a plain TField, whose Convert keeps any non-null value as it is.
std::unique_ptr<TField> TDataSet::MakeField(TDataSet& dataSet, TFieldType type, std::u16string name,
                                            TFieldKind kind) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftWideMemo:
      return std::make_unique<TStringField>(dataSet, std::move(name), type, kind);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return std::make_unique<TIntegerField>(dataSet, std::move(name), type, kind);
    case ftLargeint:
      return std::make_unique<TLargeintField>(dataSet, std::move(name), type, kind);
    case ftBoolean:
      return std::make_unique<TBooleanField>(dataSet, std::move(name), type, kind);
    case ftFloat:
      return std::make_unique<TFloatField>(dataSet, std::move(name), type, kind);
    case ftCurrency:
      return std::make_unique<TCurrencyField>(dataSet, std::move(name), type, kind);
    case ftDateTime:
    case ftTime:
      return std::make_unique<TDateTimeField>(dataSet, std::move(name), type, kind);
    case ftDate:
      return std::make_unique<TDateField>(dataSet, std::move(name), type, kind);
    default:
      return std::make_unique<TField>(dataSet, std::move(name), type, kind);
  }
}

// Data fields read the edit buffer while editing or inserting, otherwise the current record;
// declared fields read calcValues_. An index out of range, no current record or a short record
// give a shared static Null, not an exception.
const rtl::Variant& TDataSet::CurrentValue(int index) const {
  static const rtl::Variant null = rtl::Variant::Null();
  if (index < 0 || index >= fields_.Count()) return null;
  if (fields_.fields_[index]->FieldKind() != fkData)
    return index < static_cast<int>(calcValues_.size()) ? calcValues_[index] : null;
  const Record* record = editBuffer_     ? &*editBuffer_
                         : current_ >= 0 ? &records_[current_]
                                         : nullptr;
  if (!record || index >= static_cast<int>(record->size())) return null;
  return (*record)[index];
}

// Gives null for a data field when no edit buffer exists. TField::Write calls CheckWrite first,
// which for data fields demands edit or insert mode, where the buffer is set.
rtl::Variant* TDataSet::ValueSlot(const TField& field) {
  const int index = field.Index();
  if (field.FieldKind() != fkData)
    return index < static_cast<int>(calcValues_.size()) ? &calcValues_[index] : nullptr;
  if (!editBuffer_ || index >= static_cast<int>(editBuffer_->size())) return nullptr;
  return &(*editBuffer_)[index];
}

// Read-only fields are never writable, declared fields only inside OnCalcFields, and data fields
// only in edit or insert mode.
void TDataSet::CheckWrite(const TField& field) const {
  const bool calculating = state_ == TDataSetState::dsCalcFields;
  if (field.ReadOnly() || (field.FieldKind() != fkData && !calculating))
    throw rtl::EDatabaseError(u"Field '" + field.FieldName() + u"' cannot be modified");
  if (field.FieldKind() == fkData && state_ != TDataSetState::dsEdit &&
      state_ != TDataSetState::dsInsert)
    throw NotEditing();
}

// Recomputes without clearing, so calculated values last until OnCalcFields rewrites them; lookup
// values are reset and looked up again regardless.
void TDataSet::FieldChanged(const TField& field) {
  if (field.FieldKind() == fkData && AutoCalcFields) CalculateFields(false);
}

void TDataSet::CheckActive() const {
  if (!Active()) throw rtl::EDatabaseError(u"Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) throw rtl::EDatabaseError(u"Cannot modify a read-only dataset");
}

// Posting here means every navigation or new edit commits pending changes first, and a failing
// Post stops the call.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  // The handler computes one record; it may not move or edit the dataset.
  if (state_ == TDataSetState::dsCalcFields)
    throw rtl::EDatabaseError(u"Cannot perform this operation while fields are calculated");
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Post();
}

// The new row starts as one Null per data field, which InitRecord may then fill. It is not in
// records_ until Post, but Scrolled lets declared fields and AfterScroll see it.
void TDataSet::StartInsert(int position) {
  Record record(dataFields_.size(), rtl::Variant::Null());
  InitRecord(record);
  editBuffer_ = std::move(record);
  insertPosition_ = position;
  state_ = TDataSetState::dsInsert;
  eof_ = false;
  Scrolled();
}

// With clear every declared value starts from Null; with false, plain calculated values keep what
// they held.
void TDataSet::CalculateFields(bool clear) {
  if (declaredFields_.empty()) return;
  for (const auto& field : declaredFields_) {
    rtl::Variant& value = calcValues_[field->Index()];
    if (clear) value = rtl::Variant::Null();
    if (field->FieldKind() != fkLookup) continue;
    // Lookup values are always rebuilt from scratch: Null when the lookup dataset is missing or
    // closed, or when any key field is null or empty.
    value = rtl::Variant::Null();
    if (!field->LookupDataSet || !field->LookupDataSet->Active()) continue;
    std::vector<rtl::Variant> keys;
    bool anyNull = false;
    for (std::u16string_view name : SplitNames(field->KeyFields)) {
      keys.push_back(FieldByName(name).AsVariant());
      anyNull = anyNull || IsNullOrEmpty(keys.back());
    }
    if (anyNull) continue;
    // One key name passes its value alone; several pass a variant array in name order, which the
    // other dataset's FindRecord expects.
    value = field->LookupDataSet->Lookup(
        field->LookupKeyFields,
        keys.size() == 1 ? keys[0] : rtl::Variant::Array(rtl::varVariant, std::move(keys)),
        field->LookupResultField);
  }
  if (!OnCalcFields) return;
  // dsCalcFields lets the handler write declared fields and bars navigation, and the saved state
  // comes back even when the handler throws.
  const TDataSetState saved = state_;
  state_ = TDataSetState::dsCalcFields;
  try {
    OnCalcFields(*this);
  } catch (...) {
    state_ = saved;
    throw;
  }
  state_ = saved;
}

void TDataSet::Scrolled() {
  CalculateFields(true);
  if (AfterScroll) AfterScroll(*this);
}

// Each key is converted by its field's Convert with default settings, so the text "42" finds an
// integer 42, and a key that cannot convert throws. One name takes keyValues as one value; several
// need an array with exactly as many elements. The scan returns the first row where all keys
// match, or -1.
int TDataSet::FindRecord(std::u16string_view keyFields, const rtl::Variant& keyValues,
                         TLocateOptions options) const {
  const std::vector<std::u16string_view> names = SplitNames(keyFields);
  const std::vector<rtl::Variant>& values =
      names.size() == 1 ? std::vector<rtl::Variant>{keyValues} : keyValues.ArrayElements();
  if (values.size() != names.size())
    throw rtl::EDatabaseError(u"Wrong number of key values for '" + std::u16string(keyFields) +
                              u"'");
  std::vector<Key> keys;
  for (size_t i = 0; i < names.size(); ++i) {
    const TField& field = FieldByName(names[i]);
    if (field.FieldKind() != fkData)
      throw rtl::EDatabaseError(u"Field '" + field.FieldName() + u"' is not a data field");
    Key key;
    key.field = &field;
    key.value = field.Convert(values[i], rtl::FormatSettings());
    key.text = IsText(key.value);
    if (key.text) {
      key.compared = rtl::VarToUnicodeString(key.value);
      if (options & loCaseInsensitive) key.compared = rtl::AnsiLowerCase(key.compared);
    }
    keys.push_back(std::move(key));
  }
  for (int r = 0; r < RecordCount(); ++r) {
    bool all = true;
    for (const Key& key : keys) all = all && Matches(records_[r][key.field->Index()], key, options);
    if (all) return r;
  }
  return -1;
}

// Data fields go first, so a data field's index equals its record column; calcValues_ is sized to
// all fields so that declared fields use their own index.
void TDataSet::RebuildFieldList() {
  fields_.fields_.clear();
  for (const auto& field : dataFields_) fields_.fields_.push_back(field.get());
  for (const auto& field : declaredFields_) fields_.fields_.push_back(field.get());
  for (size_t i = 0; i < fields_.fields_.size(); ++i)
    fields_.fields_[i]->index_ = static_cast<int>(i);
  calcValues_.assign(fields_.fields_.size(), rtl::Variant::Null());
}

}  // namespace db
