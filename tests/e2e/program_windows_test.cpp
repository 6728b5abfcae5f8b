// The Windows program end to end, under Wine in the test's own prefix: the
// record in the ANSI code page (1252 here) byte for byte, in a folder named
// with accents, the messages on standard error, and the folder of a running
// store program found through the Toolhelp snapshot.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Text.h"
#include "tests/e2e/Loja.h"

namespace e2e {
namespace {

// A message as the terminal back-end writes it on Windows: in the ANSI code
// page, each line feed made CR LF by the text-mode stream.
std::string OnStandardError(const std::string& utf8) {
  std::string out;
  for (const char c : rtl::CodePage::Ansi().Encode(rtl::Utf8ToUtf16(utf8)))
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// In a folder with accents, and in one whose name the ANSI code page cannot
// write at all: every path goes through the wide APIs.
TEST_F(ProgramTest, RecordInTheAnsiCodePageInFoldersNamedOutsideIt) {
  Product(1, u"7891000100103", u"20.00, 10, 15.90, CURDATE() + INTERVAL 1 DAY, NULL",
          u"'P\u00c3O DE A\u00c7\u00daCAR \u20ac \u4e2d'", u"'LAB\u00d3RIO \u0141'");
  // Windows-1252 through the OS: "中" has no byte and becomes "?", "Ł" is
  // best-fitted to "L".
  const std::string descricao = "P\xc3O DE A\xc7\xda" "CAR \x80 ?";
  const std::string labora = "LAB\xd3RIO L";
  for (const char* folder : {"loja-a\xc3\xa7\xc3\xa3o", "loja-\xe4\xb8\xad\xce\xb1"}) {
    Loja loja(folder);
    loja.WriteIni(IniFor("1"));
    const Outcome outcome = loja.Run({"7891000100103"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.standardError, "") << folder;
    EXPECT_EQ(loja.Record(), "7891000100103" + descricao + std::string(90 - descricao.size(), ' ') +
                                 labora + std::string(25 - labora.size(), ' ') +
                                 "000000001800" "000000001590" "0" "\r\n")
        << folder;
    EXPECT_EQ(loja.StrayFiles(), std::vector<fs::path>{}) << folder;
  }
}

// The statement carries the argument exactly; the record the OS's
// conversion of it.
TEST_F(ProgramTest, BarcodeOutsideTheAnsiCodePage) {
  Product(1, u"789100010010\u0141", u"20, 0, NULL, NULL, NULL", u"'BARRA'");
  Loja loja;
  loja.WriteIni(IniFor("1"));
  EXPECT_EQ(loja.Run({"789100010010\xc5\x81"}).standardError, "");
  const auto record = loja.Record();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->substr(0, 18), "789100010010LBARRA");
}

TEST_F(ProgramTest, LookupFailureAndMissingConfigurationOnStandardError) {
  Product(1, u"7891000100103", u"NULL, 10, 15.90, NULL, NULL");
  Loja loja;
  EXPECT_EQ(loja.Run({"7891000100103"}).standardError, OnStandardError(kConnectionFailure));
  loja.WriteIni(IniFor("1"));
  const Outcome outcome = loja.Run({"7891000100103"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError,
            OnStandardError(kLookupPrefix +
                            "Could not convert variant of type (Null) into type (Currency)\n"));
  EXPECT_FALSE(loja.Record());
}

// A running store program is found by its executable's name in the process
// snapshot, and its folder by the image path of the process.
class StoreProgramTest : public ProgramTest {
 protected:
  // Starts a copy of the store program named name in a folder of sistema_;
  // ended before that folder goes.
  void StartStoreProgram(const fs::path& folder, const std::string& name) {
    fs::create_directories(folder);
    fs::copy_file(CZ_STORE_PROGRAM, folder / name);
    const std::string path = rtl::Utf16ToUtf8((folder / name).u16string());
    running_.push_back(std::make_unique<Running>(Spawn(path, {path}, {}), -1));
    ASSERT_GT(running_.back()->Pid(), 0) << path;
  }

  Loja sistema_{"sistema-ger\xc3\xaancia"};

 private:
  std::vector<std::unique_ptr<Running>> running_;
};

TEST_F(StoreProgramTest, RefusedOwnFileFallsBackToTheRunningStoreProgram) {
  Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL");
  Loja loja;
  // Own file: wrong password, but the branch code is still read from it.
  loja.WriteIni(Ini(ServerSettings().Port, Database().Name(), u"wrong", "2"));
  StartStoreProgram(sistema_.Folder() / "dcl", "PracelDCL.exe");
  StartStoreProgram(sistema_.Folder() / "pracel", "Pracel.exe");
  std::ofstream(sistema_.Folder() / "pracel" / "sistema_vorn.ini") << IniFor("9");
  const Outcome outcome = loja.Run({"7891000100103"});
  EXPECT_EQ(outcome.standardError, "");
  ASSERT_TRUE(loja.Record());
  EXPECT_EQ(loja.Record()->substr(128), "000000002000" "0" "000000002000\r\n");  // branch 2
}

}  // namespace
}  // namespace e2e
