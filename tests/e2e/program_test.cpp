// The program end to end: records, lookup failures and where the configuration comes from.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "platform/rtl/Text.h"
#include "tests/e2e/Loja.h"
#include "tests/rtl/private_locale.h"
#include "tests/support/Listeners.h"

namespace e2e {
namespace {

using rtl::Utf16ToUtf8;

// The price field (offset 128) for rows given as SQL values.
TEST_F(ProgramTest, PriceRule) {
  static const struct {
    const char16_t* prices;  // preco_vnd, desconto, preco_pro, valid_pro, dtiniciopromocao
    const char* branch1;     // price field without the flag
    const char* branch2;     // with the flag
  } cases[] = {
      // promotion ended yesterday: the discounted sale price twice
      {u"20.00, 10, 15.90, CURDATE() - INTERVAL 1 DAY, CURDATE() - INTERVAL 9 DAY",
       "000000001800" "000000001800" "0", "000000001800" "0" "000000001800"},
      // running: sale price, then promotion price; with the flag the promotion twice
      {u"20.00, 10, 15.90, CURDATE() + INTERVAL 1 DAY, CURDATE() - INTERVAL 1 DAY",
       "000000001800" "000000001590" "0", "000000001590" "0" "000000001590"},
      // both bounds are inside: ends today at 00:00, starts today at 00:00
      {u"20.00, 0, 15.90, CURDATE(), CURDATE()",
       "000000002000" "000000001590" "0", "000000001590" "0" "000000001590"},
      // starting at 08:00 today does not count before tomorrow
      {u"20.00, 0, 15.90, CURDATE() + INTERVAL 1 DAY, CURDATE() + INTERVAL 8 HOUR",
       "000000002000" "000000002000" "0", "000000002000" "0" "000000002000"},
      // no end date: never; no start date with an end ahead: runs
      {u"20.00, 0, 15.90, NULL, CURDATE() - INTERVAL 1 DAY",
       "000000002000" "000000002000" "0", "000000002000" "0" "000000002000"},
      {u"20.00, 0, 15.90, CURDATE() + INTERVAL 1 DAY, NULL",
       "000000002000" "000000001590" "0", "000000001590" "0" "000000001590"},
      // currency keeps four decimals with halves to even, cents round halves up
      {u"1, 0, 0.03125, CURDATE(), NULL",
       "000000000100" "000000000003" "0", "000000000003" "0" "000000000003"},
      {u"1, 0, 0.09375, CURDATE(), NULL",
       "000000000100" "000000000009" "0", "000000000009" "0" "000000000009"},
      {u"12.3456, 0, 0.0050, CURDATE(), NULL",
       "000000001235" "000000000001" "0", "000000000001" "0" "000000000001"},
      {u"12.3449, 0, 0, CURDATE(), NULL",
       "000000001234" "000000000000" "0", "000000000000" "0" "000000000000"},
      // a discount of a third, in double precision: 10 - 10 * (33.3333 / 100)
      {u"10, 33.3333, NULL, NULL, NULL",
       "000000000667" "000000000667" "0", "000000000667" "0" "000000000667"},
  };
  int id = 0;
  for (const auto& c : cases) ++id, Product(id, Barcode(id), c.prices);
  Loja loja;
  id = 0;
  for (const auto& c : cases) {
    const std::string barcode = Utf16ToUtf8(Barcode(++id));
    for (const auto& [branch, expected] : {std::pair{"1", c.branch1}, std::pair{"2", c.branch2}}) {
      loja.WriteIni(IniFor(branch));
      fs::remove(loja.Produto());
      const Outcome outcome = loja.Run({barcode}, "C");
      EXPECT_EQ(outcome.standardError, "");
      const auto record = loja.Record();
      ASSERT_TRUE(record) << Utf16ToUtf8(c.prices) << " branch " << branch;
      EXPECT_EQ(record->substr(128), std::string(expected) + "\r\n")
          << Utf16ToUtf8(c.prices) << " branch " << branch;
    }
  }
}


// In a single-byte code page every UTF-16 unit is one byte, so the columns
// stay where a reader at fixed offsets looks for them: invisible characters
// and emoji included.
TEST_F(ProgramTest, RecordKeepsItsColumnsInSingleByteCodePages) {
  Product(1, u"0000000000789", u"20.00, 10, NULL, NULL, NULL",
          u"'P\u00c3O\u200b DE A\u00c7\u00daCAR \u20ac \u4e2d \U0001f600\ufe0f'",
          u"'123\u20604567890123456789012345678\ufeff'");
  Loja loja;
  loja.WriteIni(IniFor("1"));
  const auto record = [](const std::string& euro) {
    return "789          " + ("P\xc3O? DE A\xc7\xda" "CAR " + euro + " ? ???") +
           std::string(90 - 22, ' ') + "123?456789012345678901234" + "000000001800" "000000001800" "0" "\r\n";
  };
  // The C locale stands in for Windows-1252; searched as ten zeros and 789.
  EXPECT_EQ(loja.Run({"789"}, "C").standardError, "");
  EXPECT_EQ(loja.Record(), record("\x80"));
  EXPECT_EQ(record("\x80").size(), 155u);

  ASSERT_TRUE(testlocale::BuildPrivateLocale("pt_BR", "ISO-8859-1", "pt_BR.ISO-8859-1"));
  EXPECT_EQ(loja.Run({"789"}, "pt_BR.ISO-8859-1", {"LOCPATH=" + std::string(getenv("LOCPATH"))})
                .standardError,
            "");
  EXPECT_EQ(loja.Record(), record("?"));
}

TEST_F(ProgramTest, RecordInAUtf8LocaleStartsWithAByteOrderMarkAndGrowsWithLongTexts) {
  Product(1, u"7891000100103", u"1.5, 0, NULL, NULL, NULL", u"REPEAT('\u00e7', 100)", u"NULL");
  Loja loja;
  loja.WriteIni(IniFor("1"));
  EXPECT_EQ(loja.Run({"78910001001030"}, "C.UTF-8").standardError, "");  // 14 characters: not found
  EXPECT_FALSE(loja.Record());
  EXPECT_EQ(loja.Run({" 7891000100103"}, "C.UTF-8").standardError, "");
  std::string description;
  for (int i = 0; i < 100; ++i) description += "\xc3\xa7";
  EXPECT_EQ(loja.Record(), "\xEF\xBB\xBF 7891000100103" + description + std::string(25, ' ') +
                               "000000000150" "000000000150" "0" "\r\n");
}

TEST_F(ProgramTest, BarcodeTableIsTheFallbackAndDeletedRowsDoNotCount) {
  Product(1, u"7891000100301", u"7.35, 5, NULL, NULL, NULL", u"'SORO'");
  Product(2, u"7891000100400", u"30, 0, NULL, NULL, NULL", u"'APAGADO'");
  Product(3, u"7891000100509", u"9, 0, NULL, NULL, NULL", u"'PELO PROPRIO'");
  Database().Exec(u"UPDATE produto SET apagado = 'S' WHERE produto_id = 2");
  Database().Exec(u"INSERT INTO barras (produto_id, barras, apagado) VALUES "
                  u"(1, '7891000100318', 'N'), (2, '7891000100417', 'N'), (1, '7891000100325', 'S'),"
                  u"(1, '7891000100509', 'N')");
  Loja loja;
  loja.WriteIni(IniFor("1"));
  static const struct {
    const char* barcode;
    const char* description;  // nullptr: not found
  } cases[] = {
      {"7891000100318", "SORO"},          {"7891000100301", "SORO"},
      {"7891000100400", nullptr},         {"7891000100417", nullptr},
      {"7891000100325", nullptr},         {"7891000100509", "PELO PROPRIO"},
  };
  for (const auto& c : cases) {
    fs::remove(loja.Produto());
    EXPECT_EQ(loja.Run({c.barcode}).standardError, "") << c.barcode;
    const auto record = loja.Record();
    if (!c.description) {
      EXPECT_FALSE(record) << c.barcode;
    } else {
      ASSERT_TRUE(record) << c.barcode;
      EXPECT_EQ(record->substr(3 + 13, std::strlen(c.description)), c.description) << c.barcode;
    }
  }
}

TEST_F(ProgramTest, LookupFailuresShowTheirMessageAndKeepTheEarlierFile) {
  Product(1, u"7891000100103", u"NULL, 10, 15.90, NULL, NULL");
  Product(2, u"7891000100202", u"20, 0, NULL, CURDATE(), CURDATE()");
  Product(3, u"7891000100301", u"20, 0, 1, NULL, NULL");
  Database().Exec(u"INSERT INTO grupo_preco_filial (filial_id, grupo_preco_id) VALUES (5, 10), (6, 10)");
  Database().Exec(u"ALTER TABLE filial_venda MODIFY tipo_preco_cotacao VARCHAR(5)");
  Database().Exec(u"INSERT INTO filial_venda (filial_id, tipo_preco_cotacao) VALUES (5, 'S'), (6, 'True')");
  static const struct {
    const char* branch;
    const char* barcode;
    const char* message;  // nullptr: the record is written
  } cases[] = {
      {"1", "7891000100103", "Could not convert variant of type (Null) into type (Currency)"},
      {"1", "7891000100202", "Could not convert variant of type (Null) into type (Currency)"},
      {"3", "7891000100301", nullptr},  // branch 3 has no price group: not found, no message
      {"5", "7891000100301", "Could not convert variant of type (UnicodeString) into type (Integer)"},
      {"6", "7891000100301", nullptr},
  };
  Loja loja;
  for (const auto& c : cases) {
    std::ofstream(loja.Produto(), std::ios::binary) << "earlier";
    loja.WriteIni(IniFor(c.branch));
    const Outcome outcome = loja.Run({c.barcode});
    EXPECT_EQ(outcome.exitCode, 0);
    if (c.message) {
      EXPECT_EQ(outcome.standardError, kLookupPrefix + c.message + "\n") << c.barcode;
      EXPECT_EQ(loja.Record(), "earlier") << c.barcode;
    } else {
      EXPECT_EQ(outcome.standardError, "") << c.branch;
    }
  }
  EXPECT_EQ(loja.Record()->substr(128 + 3), "000000002000" "0" "000000002000\r\n");  // "True" sets the flag

  // A branch without a live sales setting.
  Database().Exec(u"DELETE FROM filial_venda WHERE filial_id = 1");
  loja.WriteIni(IniFor("1"));
  std::ofstream(loja.Produto(), std::ios::binary) << "earlier";
  EXPECT_EQ(loja.Run({"7891000100301"}).standardError,
            kLookupPrefix + "Could not convert variant of type (Null) into type (Integer)\n");
  EXPECT_EQ(loja.Record(), "earlier");
}

TEST_F(ProgramTest, QuotesAndSqlInTheBarcodeFindNothingAndBreakNothing) {
  Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL");
  Loja loja;
  loja.WriteIni(IniFor("1"));
  for (const std::string& barcode : std::vector<std::string>{"\" OR \"1\"=\"1", "\\", "\" OR produto.barras <> \"", "7891000100103\" -- ",
        std::string(10000, '7'), "'; DROP TABLE produto; --", "\xc3\xa7\xc3\xa3o", "\xff\xfe"}) {
    const Outcome outcome = loja.Run({barcode});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.standardError, "") << barcode.substr(0, 40);
    EXPECT_FALSE(loja.Record()) << barcode.substr(0, 40);
  }
  EXPECT_EQ(loja.Run({"7891000100103"}).standardError, "");
  EXPECT_TRUE(loja.Record());
}

TEST_F(ProgramTest, AFolderThatCannotTakeTheFileGetsTheCreateMessage) {
  Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL");
  Loja loja;
  loja.WriteIni(IniFor("1"));
  fs::create_directory(loja.Produto());  // even root cannot put a file in its place
  const Outcome outcome = loja.Run({"7891000100103"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, kLookupPrefix + "Cannot create file \"" +
                                       fs::canonical(loja.Produto()).string() +
                                       "\". Is a directory\n");
  EXPECT_TRUE(fs::is_directory(loja.Produto()));
  EXPECT_EQ(loja.StrayFiles(), std::vector<fs::path>{}) << "no temporary file is left";
}

TEST_F(ProgramTest, RunsAtTheSameTimeLeaveOneWholeRecord) {
  Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL", u"'UM'");
  Product(2, u"7891000100202", u"30, 0, NULL, NULL, NULL", u"'DOIS'");
  Loja loja;
  loja.WriteIni(IniFor("1"));
  for (int round = 0; round < 3; ++round) {
    std::thread other([&] { loja.Run({"7891000100202"}); });
    loja.Run({"7891000100103"});
    other.join();
    const std::string record = *loja.Record();  // UTF-8: a byte-order mark first
    EXPECT_TRUE(record.rfind("\xEF\xBB\xBF" "7891000100103UM ", 0) == 0 ||
                record.rfind("\xEF\xBB\xBF" "7891000100202DOIS ", 0) == 0)
        << record;
    EXPECT_EQ(record.size(), 3u + 155u);
  }
}

TEST_F(ProgramTest, WithoutAnArgumentThirteenZerosAreSearched) {
  Product(1, u"0000000000000", u"20, 0, NULL, NULL, NULL", u"'SEM CODIGO'");
  Loja loja;
  loja.WriteIni(IniFor("1"));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{""}, std::vector<std::string>{"  "}}) {
    fs::remove(loja.Produto());
    EXPECT_EQ(loja.Run(arguments, "C").standardError, "");
    const auto record = loja.Record();
    ASSERT_TRUE(record);
    // The record carries the argument as given, filled to 13.
    EXPECT_EQ(record->substr(0, 23), "             SEM CODIGO");
  }
}

// Connection paths: the file of the program's own folder, then the folder of
// a running store program.
class ConnectionPathTest : public ProgramTest {
 protected:
  // Starts a copy of /bin/sleep named name in folder; killed at the end.
  void StartStoreProgram(const fs::path& folder, const std::string& name) {
    fs::create_directories(folder);
    fs::copy_file("/bin/sleep", folder / name);
    const std::string path = (folder / name).string();
    const pid_t pid = Spawn(path, {path, "60"}, {});
    ASSERT_GT(pid, 0);
    children_.push_back(pid);
    // Ready once the kernel shows the copy as the process's executable.
    const fs::path exe = "/proc/" + std::to_string(pid) + "/exe";
    for (int i = 0; i < 500; ++i) {
      std::error_code error;
      if (fs::read_symlink(exe, error) == path) return;
      usleep(10000);
    }
    FAIL() << "store program did not start";
  }

  void TearDown() override {
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    ProgramTest::TearDown();
  }

 private:
  std::vector<pid_t> children_;
};

TEST_F(ConnectionPathTest, NoFileAnywhereGivesTheConnectionMessage) {
  Loja loja;
  const Outcome outcome = loja.Run({"7891000100103"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, kConnectionFailure);
  EXPECT_FALSE(loja.Record());
}

TEST_F(ConnectionPathTest, RefusedOwnFileFallsBackToTheRunningStoreProgram) {
  Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL");
  Loja loja;
  // Own file: wrong password, but the branch code is still read from it.
  loja.WriteIni(Ini(ServerSettings().Port, Database().Name(), u"wrong", "2"));
  Loja sistema;  // any folder will do for the store program
  StartStoreProgram(sistema.Folder() / "dcl", "PracelDCL.exe");
  StartStoreProgram(sistema.Folder() / "pracel", "Pracel.exe");
  std::ofstream(sistema.Folder() / "pracel" / "sistema_vorn.ini") << IniFor("9");
  const Outcome outcome = loja.Run({"7891000100103"});
  EXPECT_EQ(outcome.standardError, "");
  ASSERT_TRUE(loja.Record());
  EXPECT_EQ(loja.Record()->substr(3 + 128), "000000002000" "0" "000000002000\r\n");  // branch 2
}

TEST_F(ConnectionPathTest, OnlyTheFirstReadableStoreFolderIsTried) {
  Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL");
  Loja loja;  // no file of its own
  Loja sistema;
  StartStoreProgram(sistema.Folder() / "vorn", "SistemaVorn.exe");
  std::ofstream(sistema.Folder() / "vorn" / "sistema_vorn.ini") << IniFor("1");
  // With the only store program's file: connected, but the branch is -1.
  Outcome outcome = loja.Run({"7891000100103"});
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_FALSE(loja.Record());

  // A PracelDCL.exe whose file refuses wins over SistemaVorn.exe: no second try.
  StartStoreProgram(sistema.Folder() / "dcl", "PracelDCL.exe");
  std::ofstream(sistema.Folder() / "dcl" / "sistema_vorn.ini")
      << Ini(ServerSettings().Port, Database().Name(), u"wrong", "1");
  outcome = loja.Run({"7891000100103"});
  EXPECT_EQ(outcome.standardError, kConnectionFailure);
}

// File names are bytes: a folder named in Latin-1 under a UTF-8 locale is
// still the folder the program reads its file from and writes its record to.
TEST_F(ConnectionPathTest, FoldersNamedInAnotherCharsetAreUsedAsTheyAre) {
  Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL");
  const std::string latin1 = "loja-a\xe7\xe3o";
  Loja loja(latin1);
  loja.WriteIni(IniFor("1"));
  EXPECT_EQ(loja.Run({"7891000100103"}, "C.UTF-8").standardError, "");
  EXPECT_TRUE(loja.Record());

  // The same for the folder of a running store program; no file of its own,
  // so the branch is -1 and nothing is found, but the run connects.
  Loja semArquivo(latin1);
  Loja sistema;
  StartStoreProgram(sistema.Folder() / latin1, "Pracel.exe");
  std::ofstream(sistema.Folder() / latin1 / "sistema_vorn.ini") << IniFor("1");
  EXPECT_EQ(semArquivo.Run({"7891000100103"}, "C.UTF-8").standardError, "");
}

TEST_F(ConnectionPathTest, SilentServerEndsWithTheConnectionMessage) {
  const testsupport::SilentServer silent;
  Loja loja;
  loja.WriteIni(Ini(silent.Port(), u"gerente", u"x", "1"));
  const Outcome outcome = loja.Run({"7891000100103"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, kConnectionFailure);
}

TEST_F(ConnectionPathTest, BadPasswordTextsCountAsNotConnected) {
  Loja loja;
  const std::string head = "[ip]\nlocal=127.0.0.1:" + std::to_string(ServerSettings().Port) +
                           "\ndatabase=" + Utf16ToUtf8(Database().Name()) + "\n";
  for (const char* senha : {"senha=XYZ\n", "senha=3CD\n", "senha=\n", ""}) {
    loja.WriteIni(head + senha);
    EXPECT_EQ(loja.Run({"1"}).standardError, kConnectionFailure) << senha;
  }
}
}  // namespace
}  // namespace e2e
