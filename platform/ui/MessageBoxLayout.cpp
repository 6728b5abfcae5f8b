/*
 * Wraps UTF-8 text into lines that a caller-supplied measuring function says fit a pixel width,
 * and lays out a message box around such lines. WrapText splits at line feeds and hands each
 * paragraph to WrapParagraph. WrapParagraph binary-searches the longest run of characters that
 * fits, then prefers to break at a blank. BreakLongWords reuses WrapText to cut only the words
 * that are too wide. LayOutMessageBox wraps the text up to three times, at successively wider or
 * scrolling widths, and then places the box, icon, text and button.
 */
#include "platform/ui/MessageBoxLayout.h"

#include <algorithm>

namespace ui {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so a byte whose top two bits are not 10 starts
// a character.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Offsets of the character starts of a UTF-8 text, and its end.
std::vector<size_t> CharacterBoundaries(std::string_view text) {
  std::vector<size_t> boundaries;
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsContinuationByte(text[i])) boundaries.push_back(i);
  // The end offset lets bounds[k] - start be the byte length of the first k characters; for "aé"
  // (bytes a, C3, A9) bounds is {0, 1, 3}.
  boundaries.push_back(text.size());
  return boundaries;
}

std::string_view TrimBlanksRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void WrapParagraph(std::string_view paragraph, int width, const MeasureText& measure,
                   std::vector<std::string>& lines) {
  const std::vector<size_t> bounds = CharacterBoundaries(paragraph);
  size_t first = 0;  // index into bounds of the line's start
  do {
    const size_t start = bounds[first];
    const auto fits = [&](size_t k) {
      return measure(paragraph.substr(start, bounds[k] - start)) <= width;
    };
    const size_t last = bounds.size() - 1;
    if (fits(last)) {
      lines.emplace_back(paragraph.substr(start));
      return;
    }
    // The longest run of characters that fits; at least one.
    size_t fit = first + 1;
    // If even one character is too wide, fit stays at first + 1, so each line still advances by a
    // character.
    if (fits(fit)) {
      size_t too_long = last;
      // fits(fit) holds and fits(too_long) fails (checked above for last), so the search stops
      // when the two are adjacent.
      while (too_long - fit > 1) {
        const size_t middle = fit + (too_long - fit) / 2;
        (fits(middle) ? fit : too_long) = middle;
      }
    }
    const size_t end = bounds[fit];
    // Rather break at the last blank of the run, or the one right after it.
    const size_t blank = paragraph.substr(0, end + 1).find_last_of(' ');
    std::string_view line;
    // A run of blanks alone trims to empty and falls back to a break between characters.
    if (blank != std::string_view::npos && blank > start &&
        !(line = TrimBlanksRight(paragraph.substr(start, blank - start))).empty()) {
      lines.emplace_back(line);
      // The blanks at the break are skipped and dropped; if only blanks remain, the paragraph is
      // done.
      size_t next = paragraph.find_first_not_of(' ', blank);
      if (next == std::string_view::npos) return;
      // next is a character start, so lower_bound finds its exact index in bounds.
      first = std::lower_bound(bounds.begin(), bounds.end(), next) - bounds.begin();
    } else {
      lines.emplace_back(paragraph.substr(start, end - start));
      first = fit;
    }
  } while (first < bounds.size() - 1);
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width, const MeasureText& measure) {
  std::vector<std::string> lines;
  for (;;) {
    const size_t end = text.find('\n');
    const std::string_view paragraph = text.substr(0, end);
    // An empty paragraph, which includes the text after a trailing LF or empty text, gives one
    // empty line.
    if (paragraph.empty())
      lines.emplace_back();
    else
      WrapParagraph(paragraph, width, measure, lines);
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

std::string BreakLongWords(std::string_view text, int width, const MeasureText& measure) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    // With no separator left, npos is clamped to the text's end.
    const size_t end = std::min(text.find_first_of(" \r\n", start), text.size());
    const std::string_view word = text.substr(start, end - start);
    if (!word.empty() && measure(word) > width) {
      // A word has no blanks, so its wrap breaks between characters only.
      const std::vector<std::string> pieces = WrapText(word, width, measure);
      for (size_t i = 0; i < pieces.size(); ++i) out.append(i ? "\n" : "").append(pieces[i]);
    } else {
      out.append(word);
    }
    // The separator is copied unchanged; start then passes the end and the loop stops.
    if (end < text.size()) out += text[end];
    start = end + 1;
  }
  return out;
}

MessageBoxLayout LayOutMessageBox(std::string_view text, const MeasureText& measure,
                                  const MessageBoxMetrics& m, const Rect& screen,
                                  const Rect* owner) {
  // With the default metrics the chrome is 12 + 32 + 12 + 12 = 68 pixels and the footer is 26 + 2
  // × 12 = 50.
  const int chrome_width = m.Margin + m.IconSize + m.Gap + m.Margin;
  const int footer_height = m.ButtonHeight + 2 * m.Margin;
  const int available_width = screen.W - 2 * m.FrameSide;
  const int available_height = screen.H - m.FrameTop - m.FrameSide;
  const int widest_text = std::max(1, available_width - chrome_width);
  const auto box_height = [&](size_t lines) {
    const int text_height = static_cast<int>(lines) * m.LineHeight;
    return 2 * m.Margin + std::max(m.IconSize, text_height) + footer_height;
  };

  MessageBoxLayout layout;
  // widest_text is at least 1, which keeps clamp's bounds ordered; a 1280-pixel screen gives 800 −
  // 68 = 732.
  int wrap_width = std::clamp(screen.W * 5 / 8 - chrome_width, 1, widest_text);
  layout.Lines = WrapText(text, wrap_width, measure);
  if (box_height(layout.Lines.size()) > available_height && wrap_width < widest_text) {
    wrap_width = widest_text;
    layout.Lines = WrapText(text, wrap_width, measure);
  }
  if (box_height(layout.Lines.size()) > available_height) {
    layout.Scrolls = true;
    // The scrollbar's width comes out of the wrap and is added back to text_width below.
    wrap_width = std::max(1, widest_text - m.ScrollbarWidth);
    layout.Lines = WrapText(text, wrap_width, measure);
  }

  int text_width = 0;
  for (const std::string& line : layout.Lines) text_width = std::max(text_width, measure(line));
  const int text_height = static_cast<int>(layout.Lines.size()) * m.LineHeight;
  if (layout.Scrolls) text_width += m.ScrollbarWidth;

  Rect& box = layout.Box;
  box.W =
      std::min(std::max(chrome_width + text_width, m.ButtonWidth + 2 * m.Margin), available_width);
  box.H = std::min(box_height(layout.Lines.size()), available_height);
  const Rect& centre_on = owner ? *owner : screen;
  // std::max is applied last, so a box too wide for the screen keeps its left frame edge on
  // screen.
  box.X = std::max(
      std::min(centre_on.X + (centre_on.W - box.W) / 2, screen.X + screen.W - m.FrameSide - box.W),
      screen.X + m.FrameSide);
  box.Y = std::max(
      std::min(centre_on.Y + (centre_on.H - box.H) / 2, screen.Y + screen.H - m.FrameSide - box.H),
      screen.Y + m.FrameTop);

  layout.Icon = {m.Margin, m.Margin, m.IconSize, m.IconSize};
  const int visible_height = box.H - footer_height - 2 * m.Margin;
  // A text shorter than the icon is centred beside it.
  layout.Text = {m.Margin + m.IconSize + m.Gap,
                 m.Margin + std::max(0, (m.IconSize - text_height) / 2), text_width,
                 std::min(text_height, visible_height)};
  // Icon, text and button are relative to the box; the button sits at the bottom-right inside the
  // margin.
  layout.Button = {box.W - m.Margin - m.ButtonWidth, box.H - m.Margin - m.ButtonHeight,
                   m.ButtonWidth, m.ButtonHeight};
  return layout;
}

}  // namespace ui
