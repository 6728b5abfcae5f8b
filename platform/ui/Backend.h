// Internal: what the application object asks of a user-interface backend.
// The window backend is a module loaded at run time, so what crosses this
// seam is plain data and inline code: texts in UTF-8, forms as a FormLook.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Form.h"

namespace ui {

// What a window shows of a label and of a form; texts in UTF-8.
struct LabelLook {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Caption;
  int FontHeight = 0;  // pixels
  bool Bold = false;
};

struct FormLook {
  int ClientWidth = 0, ClientHeight = 0;
  TColor Color = 0;
  std::string Caption;
  std::vector<LabelLook> Labels;
};

FormLook LookOf(const TForm& form);

// The window of a shown form; destroying it removes the window.
class FormPeer {
 public:
  virtual ~FormPeer() = default;
  // Applies the form's current look.
  virtual void Update(const FormLook& look) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Makes the form visible; on_close runs when the user closes its window.
  // nullptr when the backend has no windows.
  virtual std::unique_ptr<FormPeer> ShowForm(const FormLook& look,
                                             std::function<void()> on_close) = 0;
  // Arming (again) starts a new period of timer.Interval(); disarming an
  // unarmed timer does nothing.
  virtual void SetTimer(TTimer& timer, bool armed) = 0;
  // Dispatches events and timers until terminated is true or there is nothing
  // left to wait for.
  virtual void RunLoop(const bool& terminated) = 0;
  // Makes a RunLoop blocked in a wait look at terminated again; called from
  // handlers on the loop's thread.
  virtual void Wake() = 0;
  // Modal; LF breaks the line.
  virtual void MessageBox(std::string_view text, std::string_view caption) = 0;
};

// The window backend when a display may be reachable and the backend module
// loads and opens it; nullptr otherwise, never ending the process.
std::unique_ptr<Backend> OpenWindowBackend();
std::unique_ptr<Backend> MakeTerminalBackend();
// The terminal backend's message box: "caption: text" and a line break on
// standard error, in the terminal's charset.
void WriteMessageToStandardError(std::string_view text, std::string_view caption);

// Runs the timer's handler; a copy, so the handler may replace OnTimer.
inline void FireTimer(const TTimer& timer) {
  if (auto handler = timer.OnTimer) handler();
}

}  // namespace ui

// Exported by the window backend module: a backend on the default display,
// or nullptr when that cannot be opened. The number in the name is this
// seam's version, so a module built against another one is never used.
extern "C" ui::Backend* CzOpenWindowBackend1();
