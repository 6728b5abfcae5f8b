// Internal: where the parts of a message box go. Pure: text, a function
// measuring text and the screen in; lines and geometry out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct Rect {
  int X = 0, Y = 0, W = 0, H = 0;
};

// Fixed sizes in pixels.
struct MessageBoxMetrics {
  int LineHeight = 17;
  int Margin = 12;    // around the content and the button
  int IconSize = 32;  // square, left of the text
  int Gap = 12;       // between the icon and the text
  int ButtonWidth = 88;
  int ButtonHeight = 26;
  int ScrollbarWidth = 16;
  // What the window manager's frame may add around the box, kept on screen too.
  int FrameTop = 32;
  int FrameSide = 8;
};

struct MessageBoxLayout {
  std::vector<std::string> Lines;  // the text wrapped to Text.W, top to bottom
  Rect Box;                        // on the screen
  // In the box: Text is the visible text area; when Scrolls the lines are
  // taller than it and a scrollbar of ScrollbarWidth sits at its right.
  Rect Icon, Text, Button;
  bool Scrolls = false;
};

// Width in pixels of a run of UTF-8 text.
using MeasureText = std::function<int(std::string_view)>;

// Breaks UTF-8 text into lines no wider than width: at each LF, else at the
// last blank that fits (the blanks there are dropped), else inside a word
// that is too long on its own, between two characters. A line holds at least
// one character, so it may be wider only when width is narrower than one.
std::vector<std::string> WrapText(std::string_view text, int width, const MeasureText& measure);

// text with a line feed inside each word (run without blanks or line ends)
// wider than width, so that no piece is wider; all else as it stands. For a
// system box that wraps at blanks only and would grow off the screen to fit a
// long path.
std::string BreakLongWords(std::string_view text, int width, const MeasureText& measure);

// Lays out a box showing text with an icon and an OK button: at most about
// five eighths of the screen wide while the text fits the screen's height,
// up to the whole width when it does not, scrolling when even that is too
// tall. The box (with FrameTop and FrameSide around it) lies inside screen,
// centred over owner when one is given, else over the screen.
MessageBoxLayout LayOutMessageBox(std::string_view text, const MeasureText& measure,
                                  const MessageBoxMetrics& metrics, const Rect& screen,
                                  const Rect* owner);

}  // namespace ui
