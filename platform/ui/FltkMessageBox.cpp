// The message box of the window backend. fl_alert neither wraps its text nor
// keeps itself on the screen, so the box is laid out here.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Scroll.H>
#include <FL/fl_draw.H>

#include <cmath>
#include <vector>

#include "platform/ui/FltkWindows.h"
#include "platform/ui/MessageBoxLayout.h"

namespace ui::fltk {

namespace {

constexpr int kFontSize = 14;

// A yellow warning triangle with a black "!".
class ExclamationIcon : public Fl_Widget {
 public:
  explicit ExclamationIcon(const Rect& r) : Fl_Widget(r.X, r.Y, r.W, r.H) {}

  void draw() override {
    const int left = x(), top = y(), right = x() + w() - 1, bottom = y() + h() - 2;
    const int middle = x() + w() / 2;
    fl_color(fl_rgb_color(0xFF, 0xC8, 0x1E));
    fl_polygon(middle, top + 1, right, bottom, left, bottom);
    fl_color(fl_rgb_color(0x8C, 0x64, 0x00));
    fl_loop(middle, top + 1, right, bottom, left, bottom);
    fl_color(FL_BLACK);
    fl_font(SansFace(true), h() * 5 / 8);
    fl_draw("!", left, top + h() / 4, w(), h() * 3 / 4, FL_ALIGN_CENTER);
  }
};

// Lines of text, drawn as they are (no "@" symbols, no "&" shortcuts).
class TextLines : public Fl_Widget {
 public:
  TextLines(const Rect& r, std::vector<std::string> lines, int line_height)
      : Fl_Widget(r.X, r.Y, r.W, r.H), lines_(std::move(lines)), line_height_(line_height) {}

  void draw() override {
    fl_font(SansFace(false), kFontSize);
    fl_color(FL_FOREGROUND_COLOR);
    const int baseline = fl_height() - fl_descent();
    for (size_t i = 0; i < lines_.size(); ++i)
      fl_draw(lines_[i].data(), static_cast<int>(lines_[i].size()), x(),
              y() + static_cast<int>(i) * line_height_ + baseline);
  }

 private:
  std::vector<std::string> lines_;
  int line_height_;
};

}  // namespace

void ShowMessageBox(std::string_view text, const std::string& caption) {
  fl_font(SansFace(false), kFontSize);
  MessageBoxMetrics metrics;
  metrics.LineHeight = fl_height();
  const MeasureText measure = [](std::string_view run) {
    fl_font(SansFace(false), kFontSize);
    return static_cast<int>(std::ceil(fl_width(run.data(), static_cast<int>(run.size()))));
  };
  // Centred over the form when it is shown, on its screen; else on the first.
  Fl_Window* owner = Fl::first_window();
  Rect screen, over;
  if (owner) {
    over = {owner->x(), owner->y(), owner->w(), owner->h()};
    Fl::screen_work_area(screen.X, screen.Y, screen.W, screen.H, over.X + over.W / 2,
                         over.Y + over.H / 2);
  } else {
    Fl::screen_work_area(screen.X, screen.Y, screen.W, screen.H, 0);
  }
  const MessageBoxLayout layout =
      LayOutMessageBox(text, measure, metrics, screen, owner ? &over : nullptr);

  Fl_Double_Window window(layout.Box.X, layout.Box.Y, layout.Box.W, layout.Box.H);
  window.color(FL_WHITE);
  const int footer_top = layout.Button.Y - metrics.Margin;
  auto* footer = new Fl_Box(0, footer_top, layout.Box.W, layout.Box.H - footer_top);
  footer->box(FL_FLAT_BOX);
  footer->color(fl_rgb_color(0xF0, 0xF0, 0xF0));
  new ExclamationIcon(layout.Icon);
  if (layout.Scrolls) {
    auto* scroll = new Fl_Scroll(layout.Text.X, layout.Text.Y, layout.Text.W, layout.Text.H);
    scroll->type(Fl_Scroll::VERTICAL_ALWAYS);
    scroll->scrollbar_size(metrics.ScrollbarWidth);
    scroll->box(FL_NO_BOX);
    scroll->color(FL_WHITE);  // what it clears to behind the lines
    new TextLines({layout.Text.X, layout.Text.Y, layout.Text.W - metrics.ScrollbarWidth,
                   static_cast<int>(layout.Lines.size()) * metrics.LineHeight},
                  layout.Lines, metrics.LineHeight);
    scroll->end();
  } else {
    new TextLines(layout.Text, layout.Lines, metrics.LineHeight);
  }
  auto* ok =
      new Fl_Button(layout.Button.X, layout.Button.Y, layout.Button.W, layout.Button.H, "OK");
  ok->labelfont(SansFace(false));
  ok->labelsize(kFontSize);
  ok->shortcut(FL_Enter);
  ok->callback([](Fl_Widget* button, void*) { button->window()->hide(); });
  window.end();
  // The window's own callback, for Escape and the close button, hides it.
  window.set_modal();
  ShowWindow(window, WindowKind::Dialog, caption);
  ok->take_focus();
  while (window.shown()) Fl::wait();
}

}  // namespace ui::fltk
