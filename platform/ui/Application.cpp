/*
 * Holds the process's single application object: it picks a backend on first need, owns every
 * form, shows the main form, drives the backend's loop and then destroys the forms. A form reaches
 * the backend only through application_, which AddForm sets, so its timers arm from then on.
 * Terminate sets the flag the loop watches and wakes the loop.
 */
#include "platform/ui/Application.h"

#include "platform/os/Process.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Backend.h"

namespace ui {

namespace {

// Drops each CR that directly precedes an LF, so u"a\r\nb" becomes "a\nb"; a lone CR is kept.
std::string WithLfLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out += text[i];
  }
  return rtl::Utf16ToUtf8(out);
}

}  // namespace

TApplication::TApplication() = default;

TApplication::~TApplication() { DestroyForms(); }

void TApplication::Initialize() {
  // Runs once: a backend that is already set is kept, and the terminal backend is used when the
  // window backend returns nullptr.
  if (backend_) return;
  backend_ = OpenWindowBackend();
  if (!backend_) backend_ = MakeTerminalBackend();
}

Backend& TApplication::CurrentBackend() {
  Initialize();
  return *backend_;
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  form->application_ = this;
  // Timers enabled in the form's constructor start now that they have a loop.
  for (TTimer* timer : form->timers_) timer->Update();
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  TForm* main = MainForm();
  if (!main) return;
  Backend& backend = CurrentBackend();
  if (auto on_show = main->OnShow) on_show();
  // OnShow may already have called Terminate, and then no window is shown; closing the main window
  // calls Terminate.
  if (!terminated_) main->peer_ = backend.ShowForm(LookOf(*main), [this] { Terminate(); });
  backend.RunLoop(terminated_);
  DestroyForms();
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  // A handler run from inside the loop's wait would otherwise leave it
  // waiting for the next event.
  if (backend_) backend_->Wake();
}

void TApplication::DestroyForms() {
  // Pops from the back, so the main form goes last; resetting the peer removes the window before
  // the form itself is destroyed.
  while (!forms_.empty()) {
    TForm& form = *forms_.back();
    if (auto on_destroy = form.OnDestroy) on_destroy();
    form.peer_.reset();
    forms_.pop_back();
  }
}

void TApplication::MessageBox(const std::u16string& text, const std::u16string& caption,
                              int /*flags*/) {
  CurrentBackend().MessageBox(WithLfLineBreaks(text), rtl::Utf16ToUtf8(caption));
}

std::u16string TApplication::ExeName() const { return os::OwnExecutablePath(); }

TApplication& Application() {
  static TApplication application;
  return application;
}

}  // namespace ui
