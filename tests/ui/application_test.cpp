// The application object on the terminal backend (no display): order of
// events, timers, termination and the message box on standard error.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Platform.h"

namespace {

// A log shared by every handler, global so that lambdas without captures can push to it; SetUp
// clears it before each test.
std::vector<std::string> events;

class TwoTimerForm : public ui::TForm {
 public:
  // Both timers start disabled, so nothing fires until a handler enables one; with 1 ms against
  // 200 ms, Fast falls due first.
  TwoTimerForm() {
    Slow.SetEnabled(false);
    Slow.SetInterval(200);
    Fast.SetEnabled(false);
    Fast.SetInterval(1);
  }
  ui::TTimer Slow{*this};
  ui::TTimer Fast{*this};
};

class TerminalApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without DISPLAY the application stays on the terminal backend, and MessageBox writes
    // "caption: text" to standard error.
    testplatform::UnsetEnv("DISPLAY");
    events.clear();
  }

  // Creates the main form and records its show and destroy events.
  TwoTimerForm& CreateMainForm() {
    TwoTimerForm* form;
    // CreateForm fills in the pointer; the application owns and destroys the form, and the first
    // form created becomes the main form.
    app.CreateForm(form);
    // Tests that replace OnShow lose this "show" entry, which is why some expected lists begin
    // without it.
    form->OnShow = [] { events.push_back("show"); };
    form->OnDestroy = [] { events.push_back("destroy"); };
    return *form;
  }

  ui::TApplication app;
};

TEST_F(TerminalApplication, ShowRunsBeforeTheLoopAndTheTimerFiresFromIt) {
  TwoTimerForm& form = CreateMainForm();
  form.OnShow = [&] {
    events.push_back("show");
    form.Fast.SetEnabled(true);
    events.push_back("timer enabled");
  };
  form.Fast.OnTimer = [&] {
    // The timer is disabled before anything else, so only one "timer" entry can appear even at a 1
    // ms interval.
    form.Fast.SetEnabled(false);
    events.push_back("timer");
    app.MessageBox(u"falhou", u"Aten\u00e7\u00e3o", 48);
    events.push_back("after box");
    app.Terminate();
  };
  testing::internal::CaptureStderr();
  app.Run();
  // The C locale's ASCII on Linux; Windows' ANSI code page, 1252 here.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            testplatform::kWindows ? "Aten\xe7\xe3o: falhou\n" : "Aten??o: falhou\n");
  // "destroy" is logged before this line, so Run itself destroys the forms before it returns.
  events.push_back("run returned");
  EXPECT_EQ(events, (std::vector<std::string>{"show", "timer enabled", "timer", "after box",
                                              "destroy", "run returned"}));
  EXPECT_TRUE(app.Terminated());
}

TEST_F(TerminalApplication, EarlierDeadlineFiresFirstAndTerminateEndsTheLoopAfterTheHandler) {
  TwoTimerForm& form = CreateMainForm();
  form.OnShow = [&] {
    form.Slow.SetEnabled(true);  // armed first, due later
    form.Fast.SetEnabled(true);
  };
  form.Slow.OnTimer = [&] {
    events.push_back("slow");
    // This is never reached: the loop ends after Fast's handler, so Slow never fires.
    app.Terminate();
  };
  form.Fast.OnTimer = [&] {
    events.push_back("fast");
    app.Terminate();
    // Terminate only marks the end; the handler that called it runs on to completion.
    events.push_back("fast completed");
  };
  app.Run();
  EXPECT_EQ(events, (std::vector<std::string>{"fast", "fast completed", "destroy"}));
}

TEST_F(TerminalApplication, TimerRepeatsWhileEnabled) {
  TwoTimerForm& form = CreateMainForm();
  int fired = 0;
  form.OnShow = [&] { form.Fast.SetEnabled(true); };
  form.Fast.OnTimer = [&] {
    // The timer re-arms itself after each firing; the third firing ends the loop.
    if (++fired == 3) app.Terminate();
  };
  app.Run();
  EXPECT_EQ(fired, 3);
}

TEST_F(TerminalApplication, LoopEndsWhenNoTimerIsLeftEnabled) {
  TwoTimerForm& form = CreateMainForm();
  int fired = 0;
  form.OnShow = [&] { form.Fast.SetEnabled(true); };
  form.Fast.OnTimer = [&] {
    // Once the only enabled timer is disabled, the loop has nothing to wait for and Run returns
    // without Terminate, so Terminated stays false.
    if (++fired == 2) form.Fast.SetEnabled(false);
  };
  app.Run();
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(app.Terminated());
  EXPECT_EQ(events, (std::vector<std::string>{"destroy"}));
}

// The default OnShow enables no timer, so Run goes straight from show to destroy.
TEST_F(TerminalApplication, RunEndsAtOnceWhenShowArmsNothing) {
  CreateMainForm();
  app.Run();
  EXPECT_EQ(events, (std::vector<std::string>{"show", "destroy"}));
}

TEST_F(TerminalApplication, TerminateInShowSkipsTheLoop) {
  TwoTimerForm& form = CreateMainForm();
  form.OnShow = [&] {
    events.push_back("show");
    form.Fast.SetEnabled(true);
    // Terminating before the loop starts means the timer that was just enabled never fires.
    app.Terminate();
  };
  form.Fast.OnTimer = [] { events.push_back("timer"); };
  app.Run();
  EXPECT_EQ(events, (std::vector<std::string>{"show", "destroy"}));
}

TEST_F(TerminalApplication, ZeroIntervalOrDisabledTimerNeverFires) {
  TwoTimerForm& form = CreateMainForm();
  form.OnShow = [&] {
    // A zero interval counts as never due, and a timer enabled then disabled again counts as never
    // armed, so Run returns at once.
    form.Fast.SetInterval(0);
    form.Fast.SetEnabled(true);
    form.Slow.SetEnabled(true);
    form.Slow.SetEnabled(false);
  };
  form.Fast.OnTimer = [] { events.push_back("fast"); };
  form.Slow.OnTimer = [] { events.push_back("slow"); };
  app.Run();
  EXPECT_EQ(events, (std::vector<std::string>{"destroy"}));
}

// Left enabled by its form's constructor, as a timer is by default.
class ArmedAtCreationForm : public ui::TForm {
 public:
  // Timer1 keeps its default enabled state; only its interval is set.
  ArmedAtCreationForm() { Timer1.SetInterval(1); }
  ui::TTimer Timer1{*this};
};

TEST_F(TerminalApplication, TimerEnabledBeforeTheFormBelongsToTheApplicationStartsWithIt) {
  ArmedAtCreationForm* form;
  app.CreateForm(form);
  form->Timer1.OnTimer = [&] {
    events.push_back("timer");
    app.Terminate();
  };
  app.Run();
  // There is no "destroy" entry, since this form's OnDestroy was never set.
  EXPECT_EQ(events, (std::vector<std::string>{"timer"}));
}

TEST_F(TerminalApplication, FirstFormIsMainAndFormsAreDestroyedLastFirst) {
  TwoTimerForm& main = CreateMainForm();
  TwoTimerForm* second;
  app.CreateForm(second);
  second->OnShow = [] { events.push_back("second shown"); };
  second->OnDestroy = [] { events.push_back("second destroyed"); };
  EXPECT_EQ(app.MainForm(), &main);
  app.Run();
  // Only the main form is shown, so "second shown" never appears; forms are destroyed in reverse
  // order of creation.
  EXPECT_EQ(events, (std::vector<std::string>{"show", "second destroyed", "destroy"}));
}

TEST(Application, FormsDestroyedOnceWhetherOrNotRunRan) {
  testplatform::UnsetEnv("DISPLAY");
  // Without Run the application's destructor must destroy the form; with Run, Run does it and the
  // destructor must not repeat it.
  for (const bool run : {false, true}) {
    int destroyed = 0;
    {
      ui::TApplication app;
      ui::TForm* form;
      app.CreateForm(form);
      form->OnDestroy = [&] { ++destroyed; };
      if (run) app.Run();
    }
    EXPECT_EQ(destroyed, 1) << "run: " << run;
  }
}

TEST(Application, UnusableDisplayFallsBackToTheTerminal) {
  // Both an unset DISPLAY and an unusable display must fall back to the terminal.
  for (const char* display : {static_cast<const char*>(nullptr), ":64999"}) {
    if (display)
      testplatform::SetEnv("DISPLAY", display);
    else
      testplatform::UnsetEnv("DISPLAY");
    ui::TApplication app;
    app.Initialize();
    testing::internal::CaptureStderr();
    app.MessageBox(u"x", u"c", 48);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "c: x\n") << (display ? display : "unset");
  }
  // DISPLAY is unset again so that later tests stay on the terminal.
  testplatform::UnsetEnv("DISPLAY");
}

TEST(Application, MessageBoxOnStandardErrorInTheLocaleCharset) {
  testplatform::UnsetEnv("DISPLAY");
  if (testplatform::kWindows) {
    // Windows writes standard error in its ANSI code page (1252 here),
    // whatever the C locale.
    ui::TApplication app;
    testing::internal::CaptureStderr();
    app.MessageBox(u"Linha 1\r\nFim \u20ac", u"Aten\u00e7\u00e3o", 48);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Aten\xe7\xe3o: Linha 1\nFim \x80\n");
    return;
  }
  // CR LF pairs become LF and one LF ends the output. In the C locale each non-ASCII character of
  // the caption becomes "?". Even empty text still prints "caption: " and LF.
  const struct {
    const char* locale;
    std::u16string text;
    std::string written;
  } cases[] = {
      {"C", u"Linha 1\r\nLinha 2\r\n\r\nFim", "Aten??o: Linha 1\nLinha 2\n\nFim\n"},
      {"C.UTF-8", u"Linha 1\r\nLinha 2\r\n\r\nFim",
       "Aten\xc3\xa7\xc3\xa3o: Linha 1\nLinha 2\n\nFim\n"},
      // Only CR LF pairs are line breaks to rewrite.
      {"C", u"a\rb\nc\r\n", "Aten??o: a\rb\nc\n\n"},
      {"C", u"", "Aten??o: \n"},
  };
  ui::TApplication app;
  for (const auto& c : cases) {
    // setlocale picks the charset of the output, so a locale missing from the system stops the
    // test.
    ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << c.locale;
    testing::internal::CaptureStderr();
    app.MessageBox(c.text, u"Aten\u00e7\u00e3o", 48);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written) << c.written;
  }
  // The C locale is restored for the tests that run after this one.
  std::setlocale(LC_ALL, "C");
}

TEST(Application, ExeNameIsTheFullPathOfTheRunningProgram) {
  // A temporary application is enough to read the path of the running program.
  const std::u16string name = ui::TApplication().ExeName();
  ASSERT_FALSE(name.empty());
  if (testplatform::kWindows) {
    EXPECT_EQ(name.substr(1, 2), u":\\");  // a drive's root ("Z:\\" under Wine)
    EXPECT_TRUE(name.ends_with(u"\\ui_application_test.exe"));
  } else {
    EXPECT_EQ(name.front(), u'/');
    EXPECT_TRUE(name.ends_with(u"/ui_application_test"));
  }
}

TEST(Form, LabelsAreListedWhileTheyLive) {
  ui::TForm form;
  ui::TLabel first{form};
  {
    ui::TLabel second{form};
    // Labels are listed in construction order; a label leaves the list when it is destroyed at the
    // end of its scope.
    EXPECT_EQ(form.Labels(), (std::vector<ui::TLabel*>{&first, &second}));
  }
  EXPECT_EQ(form.Labels(), (std::vector<ui::TLabel*>{&first}));
}

}  // namespace
