// The window backend end to end: loaded only when a display is set, and the
// program's real window and message boxes on a private X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/e2e/Loja.h"
#include "tests/e2e/XServer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string Command(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

TEST(TerminalRun, TheProgramNeedsNeitherFltkNorX11) {
  const std::string dynamic = Command("readelf -d '" CZ_PROGRAM "'");
  ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("fltk"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("libX"), std::string::npos) << dynamic;
}

// Without a usable window backend the run goes on in the terminal, silently:
// the only output is the message box on standard error. The dynamic linker's
// log tells what was loaded.
TEST(TerminalRun, TheWindowModuleIsLoadedOnlyWhenADisplayIsSet) {
  enum Module { kBuilt, kMissing, kGarbage };
  const struct {
    const char* name;
    const char* display;  // nullptr: DISPLAY unset
    Module module;
    bool loaded;  // FLTK and X11 got loaded
  } cases[] = {
      {"no display", nullptr, kBuilt, false},
      {"a display nobody serves", ":64999", kBuilt, true},
      {"module missing", ":64999", kMissing, false},
      {"module not a library", ":64999", kGarbage, false},
  };
  for (const auto& c : cases) {
    Loja loja;  // no sistema_vorn.ini: the connection failure box
    const fs::path module = loja.Folder() / "ui-fltk.so";
    ASSERT_TRUE(fs::exists(module));
    if (c.module != kBuilt) fs::remove(module);
    if (c.module == kGarbage) std::ofstream(module) << "not a shared object";
    const fs::path log = loja.Folder() / "debug";
    fs::create_directory(log);
    std::vector<std::string> environment = {"LD_DEBUG=files",
                                            "LD_DEBUG_OUTPUT=" + (log / "ld").string()};
    if (c.display) environment.push_back(std::string("DISPLAY=") + c.display);
    const Outcome outcome = loja.Start({"7891000100103"}, environment)->Wait();
    EXPECT_EQ(outcome.exitCode, 0) << c.name;
    EXPECT_EQ(outcome.standardError, kConnectionFailure) << c.name;
    std::string loaded;
    for (const auto& entry : fs::directory_iterator(log)) loaded += ReadFile(entry.path());
    ASSERT_NE(loaded.find("libc.so"), std::string::npos) << c.name << ": no linker log";
    // Looked for only with a display set; toolkit and X11 only when it loads.
    EXPECT_EQ(loaded.find("/ui-fltk.so") != std::string::npos, c.display != nullptr) << c.name;
    EXPECT_EQ(loaded.find("libfltk") != std::string::npos, c.loaded) << c.name;
    EXPECT_EQ(loaded.find("libX11") != std::string::npos, c.loaded) << c.name;
  }
}

// The program on a private X server: its window and its message boxes.
class WindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    if (!x_.Started()) GTEST_SKIP() << "Xvfb is not available";
  }

  std::unique_ptr<Running> StartOnScreen(const Loja& loja, const std::string& barcode) {
    return loja.Start({barcode}, {x_.DisplayEntry()});
  }

  // Waits up to limit for the run to end.
  static bool EndsWithin(Running& run, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (!run.Ended()) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  // Kept in the build tree for a person to look at.
  void Screenshot(const std::string& name) {
    EXPECT_TRUE(x_.Screenshot(CZ_ARTIFACTS "/" + name + ".png")) << name;
  }

  // The "Atenção" box: titled right in every property, a dialog with only a
  // close button, on the screen.
  void ExpectAttentionBox(XServer::Window box) {
    EXPECT_EQ(x_.Get(box, "WM_NAME").Type, "STRING");
    EXPECT_EQ(x_.Get(box, "WM_NAME").Bytes, "Aten\xe7\xe3o");  // Latin-1
    EXPECT_EQ(x_.Get(box, "_NET_WM_NAME").Type, "UTF8_STRING");
    EXPECT_EQ(x_.Get(box, "_NET_WM_NAME").Bytes, "Aten\xc3\xa7\xc3\xa3o");
    ASSERT_EQ(x_.Get(box, "_NET_WM_WINDOW_TYPE").Values.size(), 1u);
    EXPECT_EQ(x_.AtomName(x_.Get(box, "_NET_WM_WINDOW_TYPE").Values[0]),
              "_NET_WM_WINDOW_TYPE_DIALOG");
    // Functions and decorations; move and close; border, title and menu.
    EXPECT_EQ(x_.Get(box, "_MOTIF_WM_HINTS").Values,
              (std::vector<long>{3, 4 | 32, 2 | 8 | 16, 0, 0}));
    const XServer::Geometry g = x_.GeometryOf(box);
    EXPECT_GE(g.X, 0);
    EXPECT_GE(g.Y, 0);
    EXPECT_LE(g.X + g.W, XServer::kWidth);
    EXPECT_LE(g.Y + g.H, XServer::kHeight);
  }

  XServer x_;
};

TEST_F(WindowTest, RunsThatWriteTheRecordOrFindNothingEndByThemselves) {
  Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL");
  Loja loja;
  loja.WriteIni(IniFor("1"));
  size_t windows = 0;
  for (const auto& [barcode, writes] :
       {std::pair{"7891000100103", true}, {"7891000100996", false}}) {
    fs::remove(loja.Produto());
    const auto run = StartOnScreen(loja, barcode);
    if (writes) {
      // The record is renamed into place whole; the run must end right after.
      const auto deadline = Clock::now() + 20s;
      while (!fs::exists(loja.Produto()) && !run->Ended() && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
      ASSERT_TRUE(fs::exists(loja.Produto())) << "no record written";
      ASSERT_TRUE(EndsWithin(*run, 1s)) << "still running 1 s after writing the record";
    } else {
      ASSERT_TRUE(EndsWithin(*run, 5s)) << "still running 5 s after starting";
      EXPECT_FALSE(fs::exists(loja.Produto()));
    }
    const Outcome outcome = run->Wait();
    EXPECT_EQ(outcome.exitCode, 0) << barcode;
    EXPECT_EQ(outcome.standardError, "") << barcode;
    // Each run showed its window on the X server, not in the terminal.
    ++windows;
    EXPECT_EQ(x_.WaitForMapped(windows, 5).size(), windows) << barcode;
  }
}

TEST_F(WindowTest, ConnectionFailureBoxFitsTheScreenAndReturnDismissesIt) {
  Loja loja;
  loja.WriteIni(Ini(1, u"gerente", u"x", "1"));  // nothing listens on port 1
  const auto run = StartOnScreen(loja, "7891000100103");
  const std::vector<XServer::Window> windows = x_.WaitForMapped(1, 30);
  ASSERT_EQ(windows.size(), 1u) << "no message box";  // the form is never shown
  ExpectAttentionBox(windows[0]);
  Screenshot("connection_failure_box");
  ASSERT_TRUE(x_.PressReturn(windows[0]));
  ASSERT_TRUE(EndsWithin(*run, 5s)) << "Return did not dismiss the box";
  const Outcome outcome = run->Wait();
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(x_.WaitForMapped(2, 0).size(), 1u);  // no second box
}

TEST_F(WindowTest, LookupFailureBoxComesOverTheToolWindow) {
  Product(1, u"7891000100103", u"20, 0, NULL, NULL, NULL");
  Database().Exec(u"DELETE FROM filial_venda WHERE filial_id = 1");  // the lookup fails
  Loja loja;
  loja.WriteIni(IniFor("1"));
  std::ofstream(loja.Produto(), std::ios::binary) << "earlier";
  const auto run = StartOnScreen(loja, "7891000100103");
  const std::vector<XServer::Window> windows = x_.WaitForMapped(2, 30);
  ASSERT_EQ(windows.size(), 2u) << "expected the form, then the box";
  const XServer::Window form = windows[0], box = windows[1];

  // The form: a small tool window without a title, centred on the screen.
  EXPECT_EQ(x_.AtomName(x_.Get(form, "_NET_WM_WINDOW_TYPE").Values.at(0)),
            "_NET_WM_WINDOW_TYPE_UTILITY");
  // Functions and decorations; resize, move and close; border, handles, title and menu.
  EXPECT_EQ(x_.Get(form, "_MOTIF_WM_HINTS").Values,
            (std::vector<long>{3, 2 | 4 | 32, 2 | 4 | 8 | 16, 0, 0}));
  for (const char* title : {"WM_NAME", "_NET_WM_NAME"}) {
    EXPECT_NE(x_.Get(form, title).Type, "") << title;
    EXPECT_EQ(x_.Get(form, title).Bytes, "") << title;
  }
  const XServer::Geometry f = x_.GeometryOf(form);
  EXPECT_EQ(f.W, 265);
  EXPECT_EQ(f.H, 60);
  EXPECT_EQ(f.X, (XServer::kWidth - 265) / 2);
  EXPECT_EQ(f.Y, (XServer::kHeight - 60) / 2);

  // The box: over the form, which owns it.
  ExpectAttentionBox(box);
  EXPECT_EQ(x_.Get(box, "WM_TRANSIENT_FOR").Values, std::vector<long>{static_cast<long>(form)});
  const XServer::Geometry b = x_.GeometryOf(box);
  EXPECT_NEAR(b.X + b.W / 2, f.X + f.W / 2, 1);
  EXPECT_NEAR(b.Y + b.H / 2, f.Y + f.H / 2, 1);
  Screenshot("lookup_failure_box");

  ASSERT_TRUE(x_.PressReturn(box));
  ASSERT_TRUE(EndsWithin(*run, 5s)) << "Return did not dismiss the box";
  const Outcome outcome = run->Wait();
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(loja.Record(), "earlier");
}

// Titles beyond Latin-1: compound text in the legacy property, UTF-8 in the
// EWMH one; the test program's box takes its caption from the command line.
TEST(WindowTitles, LegacyTitleIsLatin1OrCompoundTextAndTheEwmhOneUtf8) {
  XServer x;
  if (!x.Started()) GTEST_SKIP() << "Xvfb is not available";
  const struct {
    const char* caption;
    const char* legacyType;
  } cases[] = {
      {"Aten\xc3\xa7\xc3\xa3o", "STRING"},
      {"Aviso \xe2\x82\xac \xe4\xb8\xad", "COMPOUND_TEXT"},  // euro sign, a Han character
  };
  size_t mapped = 0;
  for (const auto& c : cases) {
    const pid_t pid =
        Spawn(CZ_SMOKE_APP, {CZ_SMOKE_APP, c.caption}, Loja::Environment({x.DisplayEntry()}));
    ASSERT_GT(pid, 0);
    Running run(pid, -1);
    mapped += 2;  // the form, then the box
    const std::vector<XServer::Window> windows = x.WaitForMapped(mapped, 20);
    ASSERT_EQ(windows.size(), mapped) << c.caption;
    const XServer::Window box = windows.back();
    EXPECT_EQ(x.Get(box, "WM_NAME").Type, c.legacyType);
    EXPECT_EQ(x.Text(box, "WM_NAME"), c.caption);
    EXPECT_EQ(x.Get(box, "WM_ICON_NAME").Type, c.legacyType);
    EXPECT_EQ(x.Get(box, "_NET_WM_NAME").Bytes, c.caption);
    EXPECT_EQ(x.Get(box, "_NET_WM_ICON_NAME").Bytes, c.caption);
    ASSERT_TRUE(x.PressReturn(box));
    const auto deadline = Clock::now() + 5s;
    while (!run.Ended() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(run.Ended()) << c.caption;
    EXPECT_EQ(run.Wait().exitCode, 0) << c.caption;
  }
}

}  // namespace
}  // namespace e2e
