// The editing part of the dataset layer over records held in memory.
#include "platform/db/DataSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Text.h"
#include "tests/support/ExpectThrow.h"

namespace {

using db::TDataSet;
using db::TDataSetState;
using db::TField;
using rtl::Variant;

// A dataset whose cursor is a fixed table of columns and rows.
class MemoryDataSet : public TDataSet {
 public:
  // One declared column, given to AddField in declaration order, so each field's index equals its
  // column's position.
  struct Column {
    db::TFieldType Type;
    std::u16string Name;
  };
  // Only stores the table; no field exists until OpenCursor runs, which is why Close drops the
  // column fields and only declared ones remain.
  MemoryDataSet(std::vector<Column> columns, std::vector<Record> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}

 protected:
  // Adds the column fields first, then returns rows_ by value. Each call therefore hands back a
  // fresh copy, and edits made through the dataset never reach rows_.
  std::vector<Record> OpenCursor() override {
    for (const Column& column : columns_) AddField(column.Type, column.Name);
    return rows_;
  }

 private:
  std::vector<Column> columns_;
  std::vector<Record> rows_;
};

// Three products at RecNo 0 to 2. The third has a null preco, and the names vary in case and
// prefix, which the Locate cases rely on.
MemoryDataSet Products() {
  return MemoryDataSet(
      {{db::ftInteger, u"codigo"}, {db::ftString, u"nome"}, {db::ftFloat, u"preco"}},
      {{Variant(1), Variant(u"P\u00c3O"), Variant(2.5)},
       {Variant(2), Variant(u"Leite"), Variant(4.0)},
       {Variant(3), Variant(u"leite condensado"), Variant::Null()}});
}

TEST(DataSetEditing, WritesNeedEditOrInsertAndAWritableField) {
  MemoryDataSet data = Products();
  data.Open();
  TField& nome = data.FieldByName(u"nome");
  // Right after Open the dataset is browsing, so SetAsString and Clear are both refused before any
  // value changes.
  EXPECT_THROW_MSG(nome.SetAsString(u"x"), rtl::EDatabaseError,
                   "Dataset not in edit or insert mode");
  EXPECT_THROW_MSG(nome.Clear(), rtl::EDatabaseError, "Dataset not in edit or insert mode");

  data.Edit();
  EXPECT_EQ(data.State(), TDataSetState::dsEdit);
  // A read-only field refuses writes even in edit mode, with an error naming the field.
  nome.SetReadOnly(true);
  EXPECT_THROW_MSG(nome.SetAsString(u"x"), rtl::EDatabaseError, "Field 'nome' cannot be modified");
  nome.SetReadOnly(false);
  nome.SetAsString(u"Broa");
  EXPECT_EQ(nome.AsString(), u"Broa");
  // Cancel throws away the pending change and goes back to browse, so the first record's name
  // reads as it did before Edit.
  data.Cancel();
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(nome.AsString(), u"P\u00c3O");

  data.Edit();
  nome.SetAsString(u"Broa");
  data.Post();  // kept in memory
  EXPECT_EQ(nome.AsString(), u"Broa");
  // Post leaves the dataset browsing, so a second Post has nothing to post and fails.
  EXPECT_THROW_MSG(data.Post(), rtl::EDatabaseError, "Dataset not in edit or insert mode");

  data.ReadOnly = true;
  EXPECT_THROW_MSG(data.Edit(), rtl::EDatabaseError, "Cannot modify a read-only dataset");
  EXPECT_THROW_MSG(data.Append(), rtl::EDatabaseError, "Cannot modify a read-only dataset");
  // The dataset is still ReadOnly here, yet Edit reports the closed dataset. The closed check
  // therefore runs before the read-only one.
  data.Close();
  EXPECT_THROW_MSG(data.Edit(), rtl::EDatabaseError,
                   "Cannot perform this operation on a closed dataset");
}

// Covers where Insert and Append place the new record, and what Cancel and a move do to a pending
// one.
TEST(DataSetEditing, AppendInsertAndCancel) {
  MemoryDataSet data = Products();
  data.Open();
  data.Next();  // on record 1
  // Insert opens a new record at the current position, with every field null.
  data.Insert();
  EXPECT_EQ(data.State(), TDataSetState::dsInsert);
  EXPECT_TRUE(data.FieldByName(u"codigo").IsNull());
  data.FieldByName(u"codigo").SetAsInteger(9);
  data.Post();
  // The count grows to 4 while RecNo stays 1, so the inserted record took position 1 and the
  // former record 1 moved down.
  EXPECT_EQ(data.RecordCount(), 4);
  EXPECT_EQ(data.RecNo(), 1);
  EXPECT_EQ(data.FieldByName(u"codigo").AsInteger(), 9);

  data.Append();
  data.FieldByName(u"codigo").SetAsInteger(10);
  // Cancel drops the appended record: the count stays 4 and the cursor returns to the record with
  // codigo 9.
  data.Cancel();
  EXPECT_EQ(data.RecordCount(), 4);
  EXPECT_EQ(data.FieldByName(u"codigo").AsInteger(), 9);

  // Moving while inserting keeps the new record first.
  data.Append();
  data.FieldByName(u"codigo").SetAsInteger(11);
  // Moving away from a pending insert posts it. The state is browse and the count is 5, and Locate
  // finds codigo 11 at RecNo 4, so Append added it after the last record.
  data.First();
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(data.RecordCount(), 5);
  EXPECT_TRUE(data.Locate(u"codigo", Variant(11), 0));
  EXPECT_EQ(data.RecNo(), 4);

  // Edit of an empty dataset starts a new record.
  MemoryDataSet empty({{db::ftInteger, u"a"}}, {});
  empty.Open();
  // With no record to edit, Edit starts a new one, so the state is dsInsert rather than dsEdit.
  empty.Edit();
  EXPECT_EQ(empty.State(), TDataSetState::dsInsert);
}

// Settings that read and write a decimal comma, whatever the process's locale.
rtl::TFormatSettings DecimalComma() {
  // A default settings object with only the decimal separator changed.
  rtl::TFormatSettings settings;
  settings.DecimalSeparator = u',';
  return settings;
}

// One write into a new record of a one-field dataset: the field type, the
// write, and what AsString reads back (with the kind stored) or the message
// of the error raised.
struct Conversion {
  db::TFieldType type;
  std::function<void(TField&)> write;
  const char* expected;
  // The kind defaults to varNull, so the failure cases in the next test can leave it out.
  rtl::TVarType kind = rtl::varNull;
};

// Each case shows how a field type converts a write. Empty text makes an integer field null but
// gives a string field an empty string. "$1F" is read as hex, 1*16+15 = 31. Float 2.5 into an
// integer reads back as 2. Values past INT64_MAX are kept as varUInt64. Currency::FromCount(312)
// reads as 312/10000 = 0.0312. 0.09375 reads back as 0.0938, four decimal places. A currency
// field's variant reports varDouble.
TEST(DataSetEditing, FieldsConvertByTheirOwnRules) {
  const Conversion cases[] = {
      {db::ftString, [](TField& f) { f.SetAsInteger(42); }, "42", rtl::varUString},
      {db::ftString, [](TField& f) { f.SetAsFloat(1.5); }, "1.5", rtl::varUString},
      {db::ftString, [](TField& f) { f.SetAsString(u""); }, "", rtl::varUString},
      {db::ftString, [](TField& f) { f.SetAsVariant(Variant::Null()); }, "", rtl::varNull},
      {db::ftInteger, [](TField& f) { f.SetAsString(u"  -17"); }, "-17", rtl::varInteger},
      {db::ftInteger, [](TField& f) { f.SetAsString(u"$1F"); }, "31", rtl::varInteger},
      {db::ftInteger, [](TField& f) { f.SetAsString(u""); }, "", rtl::varNull},
      {db::ftInteger, [](TField& f) { f.SetAsFloat(2.5); }, "2", rtl::varInteger},
      {db::ftLargeint, [](TField& f) { f.SetAsString(u"-9223372036854775808"); },
       "-9223372036854775808", rtl::varInt64},
      {db::ftLargeint, [](TField& f) { f.SetAsString(u"9223372036854775807"); },
       "9223372036854775807", rtl::varInt64},
      // BIGINT UNSIGNED past the signed range keeps its kind, from text or value.
      {db::ftLargeint, [](TField& f) { f.SetAsString(u"9223372036854775808"); },
       "9223372036854775808", rtl::varUInt64},
      {db::ftLargeint, [](TField& f) { f.SetAsString(u"18446744073709551615"); },
       "18446744073709551615", rtl::varUInt64},
      {db::ftLargeint, [](TField& f) { f.SetAsVariant(Variant::FromUInt64(UINT64_MAX)); },
       "18446744073709551615", rtl::varUInt64},
      {db::ftBoolean, [](TField& f) { f.SetAsString(u"TRUE"); }, "True", rtl::varBoolean},
      {db::ftBoolean, [](TField& f) { f.SetAsInteger(0); }, "False", rtl::varBoolean},
      {db::ftBoolean, [](TField& f) { f.SetAsString(u"-1"); }, "True", rtl::varBoolean},
      {db::ftBoolean, [](TField& f) { f.SetAsVariant(Variant(u"0")); }, "False", rtl::varBoolean},
      {db::ftFloat, [](TField& f) { f.SetAsString(u"1.50"); }, "1.5", rtl::varDouble},
      // Texts read, and written, by the settings the writer gives.
      {db::ftFloat, [](TField& f) { f.SetAsVariant(Variant(u"1,50"), DecimalComma()); }, "1.5",
       rtl::varDouble},
      {db::ftString, [](TField& f) { f.SetAsVariant(Variant(1.5), DecimalComma()); }, "1,5",
       rtl::varUString},
      {db::ftFloat, [](TField& f) { f.SetAsCurrency(rtl::Currency::FromCount(312)); }, "0.0312",
       rtl::varDouble},
      {db::ftCurrency, [](TField& f) { f.SetAsCurrency(rtl::Currency::FromDouble(0.09375)); },
       "0.0938", rtl::varDouble},
  };
  // Each case gets a fresh one-field dataset and a new appended record, so the field starts null
  // and no case sees another's value.
  for (const Conversion& c : cases) {
    MemoryDataSet data({{c.type, u"f"}}, {});
    data.Open();
    data.Append();
    TField& field = data.Fields()[0];
    c.write(field);
    EXPECT_EQ(rtl::Utf16ToUtf8(field.AsString()), c.expected);
    // The expected text is printed with the kind check, so a failure shows which case broke.
    EXPECT_EQ(field.AsVariant().VarType(), c.kind) << c.expected;
  }
}

// Each rejected write raises its error and leaves the field null. "1.5" is refused as text even
// though SetAsFloat(2.5) is accepted. 1<<40 does not fit a 32-bit Integer. 18446744073709551616 is
// UINT64_MAX+1, and -9223372036854775809 is INT64_MIN-1. "1,5" fails with the default settings,
// and "1.5" fails with comma settings. 2023 has no Feb 29. A one-digit minute is refused.
TEST(DataSetEditing, WritesTheFieldCannotTakeStoreNothing) {
  const Conversion cases[] = {
      {db::ftInteger, [](TField& f) { f.SetAsString(u"1.5"); },
       "'1.5' is not a valid integer value"},
      {db::ftInteger, [](TField& f) { f.SetAsString(u"b'101'"); },
       "'b'101'' is not a valid integer value"},
      {db::ftInteger, [](TField& f) { f.SetAsLargeInt(1LL << 40); },
       "Overflow while converting variant of type (Int64) into type (Integer)"},
      {db::ftLargeint, [](TField& f) { f.SetAsString(u"18446744073709551616"); },
       "'18446744073709551616' is not a valid integer value"},
      {db::ftLargeint, [](TField& f) { f.SetAsString(u"-9223372036854775809"); },
       "'-9223372036854775809' is not a valid integer value"},
      {db::ftLargeint, [](TField& f) { f.SetAsString(u"-18446744073709551615"); },
       "'-18446744073709551615' is not a valid integer value"},
      {db::ftBoolean, [](TField& f) { f.SetAsString(u"sim"); },
       "'sim' is not a valid boolean value"},
      {db::ftBoolean, [](TField& f) { f.SetAsString(u"1.0"); },
       "'1.0' is not a valid boolean value"},
      {db::ftFloat, [](TField& f) { f.SetAsString(u"1,5"); },
       "'1,5' is not a valid floating point value"},
      {db::ftFloat, [](TField& f) { f.SetAsVariant(Variant(u"1.5"), DecimalComma()); },
       "'1.5' is not a valid floating point value"},
      {db::ftDateTime, [](TField& f) { f.SetAsString(u"2023-02-29 10:00:00"); },
       "'2023-02-29 10:00:00' is not a valid date and time"},
      {db::ftDateTime, [](TField& f) { f.SetAsString(u"0000-00-00 00:00:00"); },
       "'0000-00-00 00:00:00' is not a valid date and time"},
      {db::ftDateTime, [](TField& f) { f.SetAsString(u"2024-02-29x"); },
       "'2024-02-29x' is not a valid date and time"},
      {db::ftTime, [](TField& f) { f.SetAsString(u"10:3:00"); },
       "'10:3:00' is not a valid date and time"},
      {db::ftTime, [](TField& f) { f.SetAsString(u"1000"); },
       "'1000' is not a valid date and time"},
  };
  for (const Conversion& c : cases) {
    MemoryDataSet data({{c.type, u"f"}}, {});
    data.Open();
    data.Append();
    TField& field = data.Fields()[0];
    EXPECT_THROW_MSG(c.write(field), rtl::Exception, c.expected);
    // After the throw the field is still null, which shows a failed conversion stores nothing.
    EXPECT_TRUE(field.IsNull()) << c.expected;
  }
}

// The rows sit at RecNo 0 to 4 as 0, INT64_MIN, INT64_MAX, UINT64_MAX-1 and UINT64_MAX. Each
// record is edited and cancelled in turn, so the table is unchanged when Locate runs.
TEST(DataSetEditing, LargeintFieldsTakeBackEveryValueTheyHold) {
  // The limits of BIGINT and of BIGINT UNSIGNED, as the server sends them.
  MemoryDataSet data({{db::ftLargeint, u"n"}}, {{Variant(std::int64_t{0})},
                                                {Variant(INT64_MIN)},
                                                {Variant(INT64_MAX)},
                                                {Variant::FromUInt64(UINT64_MAX - 1)},
                                                {Variant::FromUInt64(UINT64_MAX)}});
  data.Open();
  TField& n = data.Fields()[0];
  for (; !data.Eof(); data.Next()) {
    const Variant read = n.AsVariant();
    const std::u16string text = n.AsString();
    SCOPED_TRACE(rtl::Utf16ToUtf8(text));
    data.Edit();
    // Writing back the text the field produced must keep both the text and the stored kind. For
    // UINT64_MAX that is varUInt64, not a signed or floating value.
    n.SetAsString(text);
    EXPECT_EQ(n.AsString(), text);
    EXPECT_EQ(n.AsVariant().VarType(), read.VarType());
    n.SetAsVariant(read);
    EXPECT_EQ(n.AsString(), text);
    data.Cancel();
  }
  // Unsigned keys compare exactly: the neighbour below the limit is another record.
  EXPECT_TRUE(data.Locate(u"n", Variant(u"18446744073709551615"), 0));
  EXPECT_EQ(data.RecNo(), 4);
  EXPECT_TRUE(data.Locate(u"n", Variant::FromUInt64(UINT64_MAX - 1), 0));
  EXPECT_EQ(data.RecNo(), 3);
  EXPECT_TRUE(data.Locate(u"n", Variant(u"9223372036854775807"), 0));
  EXPECT_EQ(data.RecNo(), 2);
  EXPECT_FALSE(data.Locate(u"n", Variant::FromUInt64(uint64_t{INT64_MAX} + 1), 0));
}

// An index outside the list raises EListError naming the index, including negatives and the const
// overload. After Close no fields remain, so even index 0 is out of range.
TEST(DataSetEditing, FieldIndexOutsideTheListIsAListError) {
  MemoryDataSet data = Products();
  data.Open();
  EXPECT_EQ(data.Fields()[2].FieldName(), u"preco");
  EXPECT_THROW_MSG(data.Fields()[3], rtl::EListError, "List index out of bounds (3)");
  EXPECT_THROW_MSG(data.Fields()[-1], rtl::EListError, "List index out of bounds (-1)");
  // The project's own failure, so the top handlers catch it.
  EXPECT_THROW_MSG(std::as_const(data).Fields()[7], rtl::Exception, "List index out of bounds (7)");
  data.Close();
  EXPECT_THROW_MSG(data.Fields()[0], rtl::EListError, "List index out of bounds (0)");
}

// The text is parsed into day counts. 1899-12-29 06:00:00 expects -1.25: a date before day zero
// takes its 0.25-day time as a further negative part, and ftDate keeps -1. Times may pass 24 hours
// or go negative: 25:00:00.5 is 90000.5/86400 of a day. Each value is stored as varDate.
TEST(DataSetEditing, DateFieldsReadTheServersTexts) {
  const struct {
    db::TFieldType type;
    const char16_t* text;
    rtl::TDateTime value;
  } cases[] = {
      {db::ftDateTime, u"2024-02-29 10:00:00", rtl::EncodeDateTime(2024, 2, 29, 10, 0, 0, 0)},
      {db::ftDateTime, u"2024-02-29 10:00:00.25", rtl::EncodeDateTime(2024, 2, 29, 10, 0, 0, 250)},
      {db::ftDateTime, u"2024-02-29", rtl::EncodeDate(2024, 2, 29)},
      {db::ftDateTime, u"1899-12-29 06:00:00", -1.25},
      {db::ftDate, u"2024-02-29 10:00:00", rtl::EncodeDate(2024, 2, 29)},
      {db::ftDate, u"1899-12-29 06:00:00", -1},
      {db::ftTime, u"10:30:00", rtl::EncodeTime(10, 30, 0, 0)},
      {db::ftTime, u"-838:59:59", -(838 * 3600 + 59 * 60 + 59) / 86400.0},
      {db::ftTime, u"25:00:00.5", (25 * 3600 + 0.5) / 86400.0},
  };
  for (const auto& c : cases) {
    MemoryDataSet data({{c.type, u"d"}}, {});
    data.Open();
    data.Append();
    data.Fields()[0].SetAsString(c.text);
    EXPECT_DOUBLE_EQ(data.Fields()[0].AsDateTime(), c.value) << rtl::Utf16ToUtf8(c.text);
    EXPECT_EQ(data.Fields()[0].AsVariant().VarType(), rtl::varDate);
  }
  MemoryDataSet data({{db::ftDate, u"d"}}, {});
  data.Open();
  data.Append();
  // A date field drops the time part of a full date-time, so 23:59 on the day reads back as the
  // bare date.
  data.Fields()[0].SetAsDateTime(rtl::EncodeDateTime(2024, 2, 29, 23, 59, 0, 0));
  EXPECT_EQ(data.Fields()[0].AsDateTime(), rtl::EncodeDate(2024, 2, 29));
}

// OnValidate runs after each write with the new value already in the field, which is why it sees
// -1. Throwing from it puts back 3. SetText goes to OnSetText, which here reads 725 as hundredths
// and writes 7.25, and that write is validated too. OnGetText only shapes Text and DisplayText;
// AsString stays plain.
TEST(DataSetEditing, FieldHandlersRunOnWritesAndReads) {
  MemoryDataSet data = Products();
  data.Open();
  TField& preco = data.FieldByName(u"preco");
  std::vector<std::u16string> seen;
  preco.OnValidate = [&](TField& f) {
    seen.push_back(u"validate " + f.AsString());
    if (f.AsFloat() < 0) throw rtl::EDatabaseError(u"negative");
  };
  preco.OnSetText = [&](TField& f, const std::u16string& text) {
    seen.push_back(u"settext " + text);
    f.SetAsFloat(rtl::StrToInt(text) / 100.0);
  };
  preco.OnGetText = [&](const TField& f, std::u16string& text, bool display) {
    text = (display ? u"R$ " : u"") + f.AsString();
  };
  data.Edit();
  preco.SetAsFloat(3);
  EXPECT_THROW(preco.SetAsFloat(-1), rtl::EDatabaseError);
  EXPECT_EQ(preco.AsFloat(), 3);  // the refused value is undone
  preco.SetText(u"725");
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"validate 3", u"validate -1", u"settext 725",
                                               u"validate 7.25"}));
  EXPECT_EQ(preco.Text(), u"7.25");
  EXPECT_EQ(preco.DisplayText(), u"R$ 7.25");
  EXPECT_EQ(preco.AsString(), u"7.25");
}

// Open gives open then scroll 0. Next gives scroll 1. Edit gives before and after edit, and the
// second Edit adds nothing. Next posts, then gives scroll 2. The move past the end gives no
// scroll. The found Locate moves to RecNo 0 and scrolls, while the missed one is silent.
TEST(DataSetEditing, DataSetHandlersRunInOrder) {
  MemoryDataSet data = Products();
  std::vector<std::string> events;
  data.AfterOpen = [&](TDataSet&) { events.push_back("open"); };
  data.AfterScroll = [&](TDataSet& d) { events.push_back("scroll " + std::to_string(d.RecNo())); };
  data.BeforeEdit = [&](TDataSet& d) {
    events.push_back("before edit");
    EXPECT_EQ(d.State(), TDataSetState::dsBrowse);
  };
  data.AfterEdit = [&](TDataSet& d) {
    events.push_back("after edit");
    EXPECT_EQ(d.State(), TDataSetState::dsEdit);
  };
  data.Open();
  data.Next();
  data.Edit();
  data.Edit();  // already editing: nothing runs
  data.Next();  // posts, then moves
  data.Next();  // at the end: no move, no scroll
  EXPECT_TRUE(data.Eof());
  EXPECT_TRUE(data.Locate(u"codigo", Variant(1), 0));
  EXPECT_FALSE(data.Locate(u"codigo", Variant(7), 0));
  EXPECT_EQ(events, (std::vector<std::string>{"open", "scroll 0", "scroll 1", "before edit",
                                              "after edit", "scroll 2", "scroll 0"}));

  // A failing BeforeEdit keeps the dataset browsing.
  data.BeforeEdit = [](TDataSet&) { throw rtl::EDatabaseError(u"no"); };
  // An exception from BeforeEdit stops the change of state, so the dataset stays in dsBrowse.
  EXPECT_THROW(data.Edit(), rtl::EDatabaseError);
  EXPECT_EQ(data.State(), TDataSetState::dsBrowse);
}

// The calculated field is declared before Open and comes after the three columns, at index 3.
// OnCalcFields runs in dsCalcFields, where only calculated fields take writes. Its values are
// 2.5*2 = 5 for record 0 and 4*2 = 8 for record 1.
TEST(DataSetEditing, CalculatedFieldsAreWrittenOnlyByOnCalcFields) {
  MemoryDataSet data = Products();
  TField& dobro = data.CreateField(db::ftFloat, u"dobro", db::fkCalculated);
  int calculations = 0;
  data.OnCalcFields = [&](TDataSet& d) {
    ++calculations;
    EXPECT_EQ(d.State(), TDataSetState::dsCalcFields);
    d.FieldByName(u"dobro").SetAsFloat(d.FieldByName(u"preco").AsFloat() * 2);
    EXPECT_THROW(d.FieldByName(u"preco").SetAsFloat(1), rtl::EDatabaseError);
  };
  data.Open();
  EXPECT_EQ(data.Fields().Count(), 4);
  EXPECT_EQ(dobro.Index(), 3);
  EXPECT_EQ(dobro.AsFloat(), 5.0);
  data.Next();
  EXPECT_EQ(dobro.AsFloat(), 8.0);

  data.Edit();
  EXPECT_THROW_MSG(dobro.SetAsFloat(1), rtl::EDatabaseError, "Field 'dobro' cannot be modified");
  const int before = calculations;
  // With AutoCalcFields on, a data field write in edit mode reruns OnCalcFields once: 10*2 = 20.
  data.FieldByName(u"preco").SetAsFloat(10);  // AutoCalcFields
  EXPECT_EQ(calculations, before + 1);
  EXPECT_EQ(dobro.AsFloat(), 20.0);
  data.AutoCalcFields = false;
  // With it off nothing recalculates, so dobro keeps 20 while preco is 11.
  data.FieldByName(u"preco").SetAsFloat(11);
  EXPECT_EQ(calculations, before + 1);
  EXPECT_EQ(dobro.AsFloat(), 20.0);
  // Cancel restores preco to 4, and dobro reads 8 again.
  data.Cancel();
  EXPECT_EQ(dobro.AsFloat(), 8.0);

  // Declared fields live on across Close and come back after the columns.
  data.Close();
  EXPECT_EQ(data.Fields().Count(), 1);
  EXPECT_EQ(&data.Fields()[0], &dobro);
  data.Open();
  EXPECT_EQ(&data.Fields()[3], &dobro);
}

// Only calculated or lookup fields can be declared. Names clash regardless of case, so "X"
// collides with "x". "Nome" only clashes with the column "nome" when Open adds the columns; that
// Open then fails, and the dataset stays closed with its two declared fields.
TEST(DataSetEditing, DeclaringFields) {
  MemoryDataSet data = Products();
  EXPECT_THROW_MSG(data.CreateField(db::ftString, u"x", db::fkData), rtl::EDatabaseError,
                   "Data field 'x' can only come from the dataset's columns");
  data.CreateField(db::ftString, u"x", db::fkCalculated);
  EXPECT_THROW_MSG(data.CreateField(db::ftString, u"X", db::fkLookup), rtl::EDatabaseError,
                   "Duplicate field name 'X'");
  data.CreateField(db::ftString, u"Nome", db::fkCalculated);
  EXPECT_THROW_MSG(data.Open(), rtl::EDatabaseError, "Duplicate field name 'Nome'");
  EXPECT_FALSE(data.Active());
  EXPECT_EQ(data.Fields().Count(), 2);

  MemoryDataSet open = Products();
  open.Open();
  EXPECT_THROW_MSG(open.CreateField(db::ftString, u"y", db::fkCalculated), rtl::EDatabaseError,
                   "Cannot perform this operation on an open dataset");
}

// For each record the lookup field takes valor from the precos row whose produto equals codigo,
// whatever the row order. Codigo 1 gives 2.0 and codigo 2 gives 4.5. Codigo 3 has no row, so the
// field is null. The value follows a key changed in edit.
TEST(DataSetEditing, LookupFieldsFollowTheirKey) {
  MemoryDataSet precos({{db::ftInteger, u"produto"}, {db::ftFloat, u"valor"}},
                       {{Variant(2), Variant(4.5)}, {Variant(1), Variant(2.0)}});
  precos.Open();
  MemoryDataSet data = Products();
  TField& valor = data.CreateField(db::ftFloat, u"valor", db::fkLookup);
  valor.LookupDataSet = &precos;
  valor.KeyFields = u"codigo";
  valor.LookupKeyFields = u"produto";
  valor.LookupResultField = u"valor";
  data.Open();
  EXPECT_EQ(valor.AsFloat(), 2.0);
  data.Next();
  EXPECT_EQ(valor.AsFloat(), 4.5);
  data.Next();
  EXPECT_TRUE(valor.IsNull());
  data.Edit();
  data.FieldByName(u"codigo").SetAsInteger(1);
  EXPECT_EQ(valor.AsFloat(), 2.0);
  EXPECT_EQ(precos.RecNo(), 0);  // the lookup does not move the other dataset
}

// Each case starts from First. A miss must leave RecNo at 0, so Locate does not move on failure.
TEST(DataSetEditing, Locate) {
  MemoryDataSet data = Products();
  data.Open();
  struct Case {
    const char16_t* fields;
    Variant key;
    db::TLocateOptions options;
    int found;  // -1: not found
  } cases[] = {
      {u"nome", Variant(u"leite"), 0, -1},
      {u"nome", Variant(u"leite"), db::loCaseInsensitive, 1},
      {u"nome", Variant(u"p\u00e3o"), db::loCaseInsensitive, 0},
      {u"nome", Variant(u"Leite "), db::loCaseInsensitive, -1},
      {u"nome", Variant(u"leite c"), db::loPartialKey, 2},
      {u"NOME", Variant(u"LEITE C"), db::loCaseInsensitive | db::loPartialKey, 2},
      {u"codigo", Variant(u"3"), 0, 2},
      {u"codigo", Variant(3.0), 0, 2},
      {u"preco", Variant::Null(), 0, 2},
      {u"codigo;nome", Variant::Array(rtl::varVariant, {Variant(2), Variant(u"Leite")}), 0, 1},
      {u"codigo;nome", Variant::Array(rtl::varVariant, {Variant(2), Variant(u"P\u00c3O")}), 0, -1},
  };
  for (const Case& c : cases) {
    data.First();
    // Matching is exact unless options say otherwise. Case folding also covers the non-ASCII
    // letter in record 0's name, while a trailing space still fails. A partial key matches a
    // prefix, and field names ignore case. Text and float keys are converted to the field's type.
    // A null key finds the null preco. With "a;b" fields every value of the array key must match.
    EXPECT_EQ(data.Locate(c.fields, c.key, c.options), c.found >= 0) << rtl::Utf16ToUtf8(c.fields);
    EXPECT_EQ(data.RecNo(), c.found >= 0 ? c.found : 0) << rtl::Utf16ToUtf8(c.fields);
  }
  // A key that cannot convert to the field's type raises EConvertError instead of reporting not
  // found.
  EXPECT_THROW(data.Locate(u"codigo", Variant(u"tres"), 0), rtl::EConvertError);
  MemoryDataSet large({{db::ftLargeint, u"n"}}, {{Variant(std::int64_t{9007199254740993})}});
  large.Open();
  // 9007199254740993 is 2^53+1, which a double cannot hold. The key 2^53 must not match, so Large
  // values are compared exactly, and the exact text does match.
  EXPECT_FALSE(large.Locate(u"n", Variant(std::int64_t{9007199254740992}), 0));
  EXPECT_TRUE(large.Locate(u"n", Variant(u"9007199254740993"), 0));
  EXPECT_THROW(data.Locate(u"nada", Variant(1), 0), rtl::EDatabaseError);
  EXPECT_EQ(data.Lookup(u"codigo", Variant(2), u"nome").Target().VarType(), rtl::varUString);
  // Lookup returns null when no record has the key.
  EXPECT_TRUE(data.Lookup(u"codigo", Variant(5), u"nome").IsNull());
}

// Disable and Enable calls nest as a count. Two disables need two enables, and an extra enable
// leaves the count at zero, so one later disable takes effect again.
TEST(DataSetEditing, ControlsDisableNested) {
  MemoryDataSet data = Products();
  EXPECT_FALSE(data.ControlsDisabled());
  data.DisableControls();
  data.DisableControls();
  data.EnableControls();
  EXPECT_TRUE(data.ControlsDisabled());
  data.EnableControls();
  EXPECT_FALSE(data.ControlsDisabled());
  data.EnableControls();  // never below zero
  data.DisableControls();
  EXPECT_TRUE(data.ControlsDisabled());
}

}  // namespace
