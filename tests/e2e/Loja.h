// The built program run as the store runs it: copied into a folder with a
// sistema_vorn.ini, started with a barcode, its produto.txt read byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestDatabase.h"

namespace e2e {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string standardError;
};

std::string ReadFile(const fs::path& path);

// A process and a stream as the OS knows them: a pid and a descriptor on
// Linux, a process handle and a file handle on Windows.
using ProcessId = std::intptr_t;
using Stream = std::intptr_t;

// What a child gets as its standard streams: kNullDevice, kClosed (Linux) or
// a stream.
struct StandardStreams {
  static constexpr Stream kNullDevice = -1;
  static constexpr Stream kClosed = -2;
  Stream in = kNullDevice;
  Stream out = kNullDevice;
  Stream err = kNullDevice;
};

// Starts program with argv (UTF-8) and exactly the given environment (on
// Windows the test's own); -1 when it cannot start.
ProcessId Spawn(const std::string& program, const std::vector<std::string>& argv,
                const std::vector<std::string>& environment, StandardStreams streams = {});

// A started run of the program, standard error on a pipe. Destroying it
// kills and collects a run that has not ended.
class Running {
 public:
  Running(ProcessId pid, Stream errPipe) : pid_(pid), errPipe_(errPipe) {}
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  ProcessId Pid() const { return pid_; }
  // True once the program has ended (collected then); never blocks.
  bool Ended();
  // Waits for the end and reads standard error whole.
  Outcome Wait();

 private:
  ProcessId pid_;
  Stream errPipe_;
  std::optional<int> status_;
};

// A store's program folder: the program copied in with the window backend
// module when it is built, beside them what the test writes.
class Loja {
 public:
  // folderName: the folder's last component when it matters (its bytes on
  // Linux, UTF-8 on Windows).
  explicit Loja(const std::string& folderName = "");
  ~Loja();
  Loja(const Loja&) = delete;
  Loja& operator=(const Loja&) = delete;

  const fs::path& Folder() const { return folder_; }
  fs::path Program() const;
  fs::path Produto() const { return folder_ / "produto.txt"; }

  void WriteIni(const std::string& content) const;

  // The environment of a run: PATH, LANG=C.UTF-8 and the test suppressions
  // for LeakSanitizer, each replaced by an entry of extra with the same name,
  // then the other entries of extra.
  static std::vector<std::string> Environment(const std::vector<std::string>& extra = {});
  // Runs the program in terminal mode under the given locale, with the extra
  // environment entries ("NAME=value"), and waits for it.
  Outcome Run(const std::vector<std::string>& arguments, const std::string& locale = "C.UTF-8",
              const std::vector<std::string>& environment = {}) const;
  // Starts it with Environment(environment) (DISPLAY, say).
  std::unique_ptr<Running> Start(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment) const;

  std::optional<std::string> Record() const;
  // What the folder holds besides the program, its module, the ini and the
  // record: a temporary file left behind, say.
  std::vector<fs::path> StrayFiles() const;

 private:
  fs::path root_;
  fs::path folder_;
};

// A folder's name given as the test writes it (its bytes on Linux, UTF-8 on Windows).
fs::path FolderName(const std::string& name);

// A sistema_vorn.ini reaching 127.0.0.1:port with the password scrambled as
// the store system stores it.
std::string Ini(int port, const std::u16string& database, const std::u16string& password,
                const std::string& branch);

// Thirteen digits, distinct per id.
std::u16string Barcode(int id);

// The message boxes as the terminal writes them in a UTF-8 locale.
extern const std::string kLookupPrefix;
extern const std::string kConnectionFailure;

// A scratch store database with branch 1 quoting without the quote-price
// flag and branch 2 with it.
class ProgramTest : public testdb::DatabaseTest {
 protected:
  void SetUp() override;

  std::string IniFor(const std::string& branch) const;

  // A product with one price row in group 10 (branch 1) and 20 (branch 2).
  void Product(int id, const std::u16string& barcode, const std::u16string& prices,
               const std::u16string& descricao = u"'PRODUTO'", const std::u16string& labora = u"'LAB'");

  testdb::ScratchDatabase& Database() const {
    return const_cast<ProgramTest*>(this)->DatabaseTest::Database();
  }
};

}  // namespace e2e
