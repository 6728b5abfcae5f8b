// The window backend: FLTK 1.3 on an X display, built as a module that the
// application loads only when a display may be reachable.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/FltkWindows.h"

namespace ui {

namespace {

using fltk::WindowKind;

// FLTK reads "@" in a label as the start of a symbol; "@@" is a plain "@".
std::string LabelText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '@') out += '@';
    out += c;
  }
  return out;
}

Fl_Color FltkColor(TColor color) {
  return fl_rgb_color(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

class FltkFormPeer : public FormPeer {
 public:
  FltkFormPeer(const FormLook& look, std::function<void()> on_close)
      : on_close_(std::move(on_close)) {
    const int width = std::max(1, look.ClientWidth);
    const int height = std::max(1, look.ClientHeight);
    int x, y, w, h;
    Fl::screen_work_area(x, y, w, h, 0);
    window_ = std::make_unique<Fl_Window>(x + (w - width) / 2, y + (h - height) / 2, width, height);
    window_->end();
    // Children keep their place and size when the user resizes the window.
    window_->resizable(nullptr);
    window_->callback(&FltkFormPeer::WindowCallback, this);
    Update(look);
    fltk::ShowWindow(*window_, WindowKind::Tool, look.Caption);
  }

  void Update(const FormLook& look) override {
    window_->size(std::max(1, look.ClientWidth), std::max(1, look.ClientHeight));
    // Resizable by the user whatever size the program set.
    window_->size_range(1, 1);
    window_->color(FltkColor(look.Color));
    while (boxes_.size() < look.Labels.size()) {
      boxes_.push_back(new Fl_Box(0, 0, 0, 0));
      window_->add(boxes_.back());
    }
    while (boxes_.size() > look.Labels.size()) {
      window_->remove(boxes_.back());
      delete boxes_.back();
      boxes_.pop_back();
    }
    for (size_t i = 0; i < boxes_.size(); ++i) ApplyLabel(look.Labels[i], *boxes_[i]);
    if (window_->shown()) fltk::ApplyWindowHints(*window_, WindowKind::Tool, look.Caption);
    window_->redraw();
  }

 private:
  void ApplyLabel(const LabelLook& label, Fl_Box& box) {
    box.resize(label.Left, label.Top, label.Width, label.Height);
    box.box(FL_FLAT_BOX);  // opaque, in the form's colour
    box.color(window_->color());
    box.copy_label(LabelText(label.Caption).c_str());
    box.labelfont(fltk::SansFace(label.Bold));
    box.labelsize(label.FontHeight);
    box.labelcolor(FL_FOREGROUND_COLOR);
    box.align(FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  }

  // FLTK calls a window's callback for its close button and for Escape; only
  // the close button closes a form.
  static void WindowCallback(Fl_Widget*, void* data) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    static_cast<FltkFormPeer*>(data)->on_close_();
  }

  std::function<void()> on_close_;
  std::unique_ptr<Fl_Window> window_;  // owns the boxes
  std::vector<Fl_Box*> boxes_;
};

class FltkBackend : public Backend {
 public:
  // The lock makes Fl::awake work, which Wake uses; this thread keeps it.
  FltkBackend() { Fl::lock(); }

  std::unique_ptr<FormPeer> ShowForm(const FormLook& look,
                                     std::function<void()> on_close) override {
    return std::make_unique<FltkFormPeer>(look, std::move(on_close));
  }

  void SetTimer(TTimer& timer, bool armed) override {
    Fl::remove_timeout(&FltkBackend::TimerCallback, &timer);
    if (armed) Fl::add_timeout(timer.Interval() / 1000.0, &FltkBackend::TimerCallback, &timer);
  }

  void RunLoop(const bool& terminated) override {
    while (!terminated && Fl::first_window()) Fl::wait(1e20);
  }

  // Timer callbacks run inside Fl::wait before it blocks for the next event.
  void Wake() override { Fl::awake(); }

  void MessageBox(std::string_view text, std::string_view caption) override {
    fltk::ShowMessageBox(text, std::string(caption));
  }

 private:
  static void TimerCallback(void* data) {
    auto& timer = *static_cast<TTimer*>(data);
    // Rescheduled before the handler runs, so that the handler may disable it.
    Fl::repeat_timeout(timer.Interval() / 1000.0, &FltkBackend::TimerCallback, data);
    FireTimer(timer);
  }
};

}  // namespace

}  // namespace ui

extern "C" __attribute__((visibility("default"))) ui::Backend* CzOpenWindowBackend1() {
  // FLTK ends the process when it cannot open the display itself, so it is
  // opened here first and handed over.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  fl_open_display(display);
  return new ui::FltkBackend();
}
