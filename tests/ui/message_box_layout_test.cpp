// The message box layout: wrapping, and a box that always fits the screen
// with its whole text and its OK button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/MessageBoxLayout.h"

namespace {

using ui::Rect;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// 7 pixels a character, 3 a blank: proportional enough to matter.
int Measure(std::string_view text) {
  int width = 0;
  for (char c : text)
    if (!IsContinuationByte(c)) width += c == ' ' ? 3 : 7;
  return width;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

TEST(WrapText, BreaksAtBlanksElseInsideTheWord) {
  const struct {
    const char* text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb ccc", 7 * 6 + 3, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 7 * 6 + 2, {"aaa", "bbb", "ccc"}},
      {"aaa    bbb", 7 * 4, {"aaa", "bbb"}},          // the blanks at a break go
      {"  aaa bbb", 7 * 5 + 6, {"  aaa", "bbb"}},     // leading blanks stay
      {"abcdefghij", 7 * 4, {"abcd", "efgh", "ij"}},  // a word too long on its own
      {"ab abcdefghij", 7 * 4, {"ab", "abcd", "efgh", "ij"}},
      {"\xc3\xa7\xc3\xa7\xc3\xa7", 7 * 2, {"\xc3\xa7\xc3\xa7", "\xc3\xa7"}},  // whole characters
      {"a\n\nb", 100, {"a", "", "b"}},
      {"", 100, {""}},
      {"abc", 1, {"a", "b", "c"}},  // narrower than a character: one a line
  };
  for (const auto& c : cases) EXPECT_EQ(ui::WrapText(c.text, c.width, Measure), c.lines) << c.text;
}

const std::string kConnectionFailure =
    "N\xc3\xa3o foi poss\xc3\xadvel conectar ao servidor de banco de dados.\n\nO arquivo "
    "sistema_vorn.ini que est\xc3\xa1 na pasta de instala\xc3\xa7\xc3\xa3o do Sistema QueltoVorn "
    "n\xc3\xa3o \xc3\xa9 o mesmo existente no diret\xc3\xb3rio de instala\xc3\xa7\xc3\xa3o do "
    "Zelmora.\n\nAbra um chamado com o nosso suporte t\xc3\xa9"
    "cnico e informe o conte\xc3\xba"
    "do desta mensagem.";

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string TallText() {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "Linha " + std::to_string(i) + "\n";
  return text;
}

TEST(BreakLongWords, OnlyWordsWiderThanTheWidthAreBroken) {
  const struct {
    std::string text;
    int width;
    std::string broken;
  } cases[] = {
      {"N\xc3\xa3o foi poss\xc3\xadvel.\r\n\r\nAbra um chamado", 7 * 9, "N\xc3\xa3o foi poss\xc3\xadvel.\r\n\r\nAbra um chamado"},
      {"criar \"/tmp/aaaaaaaaaa/b\". Negado", 7 * 6, "criar \"/tmp/\naaaaaa\naaaa/b\n\". Negado"},
      {"  xxxxxxx  \n", 7 * 3, "  xxx\nxxx\nx  \n"},           // blanks and line ends stay
      {"\xc3\xa7\xc3\xa7\xc3\xa7", 7 * 2, "\xc3\xa7\xc3\xa7\n\xc3\xa7"},  // never inside a character
      {"", 7, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::BreakLongWords(c.text, c.width, Measure), c.broken) << c.text;

  const std::string path = "Cannot create file \"C:\\" + std::string(4000, 'x') + "\\produto.txt\". Acesso negado";
  const std::string broken = ui::BreakLongWords(path, 600, Measure);
  EXPECT_EQ(WithoutBlanks(broken), WithoutBlanks(path));
  for (const std::string& line : ui::WrapText(broken, 100000, Measure))
    for (size_t at = 0, end; at <= line.size(); at = end + 1) {
      end = std::min(line.find(' ', at), line.size());
      EXPECT_LE(Measure(std::string_view(line).substr(at, end - at)), 600);
    }
}

TEST(LayOutMessageBox, EveryLineTheBoxAndItsButtonFitTheScreen) {
  const Rect xga{0, 0, 1024, 768};
  const Rect form{379, 354, 265, 60};
  const Rect formInTheCorner{900, 700, 265, 60};
  const std::string longPath =
      "Cannot create file \"/tmp/" + std::string(4000, 'x') + "/produto.txt\". Is a directory";
  const struct {
    const char* name;
    std::string text;
    Rect screen;
    const Rect* owner;
    bool scrolls;
  } cases[] = {
      {"short", "Erro", xga, nullptr, false},
      {"connection failure", kConnectionFailure, xga, nullptr, false},
      {"over the form", kConnectionFailure, xga, &form, false},
      {"form in the corner", kConnectionFailure, xga, &formInTheCorner, false},
      {"second screen", kConnectionFailure, {1024, 0, 800, 600}, nullptr, false},
      {"4000-character path", longPath, xga, nullptr, false},
      {"long word of two-byte characters", Repeat("\xc3\xa7", 3000), xga, nullptr, false},
      {"taller than the screen", TallText(), xga, nullptr, true},
      {"small screen", kConnectionFailure, {0, 0, 320, 240}, nullptr, true},
      {"empty", "", xga, nullptr, false},
  };
  const ui::MessageBoxMetrics m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::MessageBoxLayout l = ui::LayOutMessageBox(c.text, Measure, m, c.screen, c.owner);
    EXPECT_EQ(l.Scrolls, c.scrolls);

    // The box and the frame around it are on the screen.
    EXPECT_GE(l.Box.X - m.FrameSide, c.screen.X);
    EXPECT_GE(l.Box.Y - m.FrameTop, c.screen.Y);
    EXPECT_LE(l.Box.X + l.Box.W + m.FrameSide, c.screen.X + c.screen.W);
    EXPECT_LE(l.Box.Y + l.Box.H + m.FrameSide, c.screen.Y + c.screen.H);
    // The button, the icon and the text area are in the box, the button below the text.
    for (const Rect& part : {l.Button, l.Icon, l.Text}) {
      EXPECT_GE(part.X, 0);
      EXPECT_GE(part.Y, 0);
      EXPECT_LE(part.X + part.W, l.Box.W);
      EXPECT_LE(part.Y + part.H, l.Box.H);
    }
    EXPECT_GE(l.Button.Y, l.Text.Y + l.Text.H);
    EXPECT_EQ(l.Button.W, m.ButtonWidth);
    EXPECT_EQ(l.Button.H, m.ButtonHeight);

    // Every line fits the text area, beside the scrollbar when there is one.
    const int textWidth = l.Text.W - (l.Scrolls ? m.ScrollbarWidth : 0);
    for (const std::string& line : l.Lines) {
      EXPECT_LE(Measure(line), textWidth) << line;
      EXPECT_FALSE(!line.empty() && IsContinuationByte(line.front())) << line;
    }
    // The whole text is there; without scrolling every line is visible.
    std::string shown;
    for (const std::string& line : l.Lines) shown += line;
    EXPECT_EQ(WithoutBlanks(shown), WithoutBlanks(c.text));
    const int linesHeight = static_cast<int>(l.Lines.size()) * m.LineHeight;
    if (l.Scrolls)
      EXPECT_GT(linesHeight, l.Text.H);
    else
      EXPECT_EQ(linesHeight, l.Text.H);
  }
}

TEST(LayOutMessageBox, CentredOverTheOwnerOrTheScreenAndNarrowWhileItFits) {
  const Rect xga{0, 0, 1024, 768};
  const Rect form{379, 354, 265, 60};
  const ui::MessageBoxMetrics m;
  ui::MessageBoxLayout l = ui::LayOutMessageBox(kConnectionFailure, Measure, m, xga, nullptr);
  EXPECT_NEAR(l.Box.X + l.Box.W / 2, 512, 1);
  EXPECT_NEAR(l.Box.Y + l.Box.H / 2, 384, 1);
  EXPECT_LE(l.Box.W, 1024 * 5 / 8);
  EXPECT_GT(l.Lines.size(), 5u);  // wrapped, not one line a paragraph

  l = ui::LayOutMessageBox(kConnectionFailure, Measure, m, xga, &form);
  EXPECT_NEAR(l.Box.X + l.Box.W / 2, form.X + form.W / 2, 1);
  EXPECT_NEAR(l.Box.Y + l.Box.H / 2, form.Y + form.H / 2, 1);

  // Too tall at five eighths of the width: as wide as the screen allows instead.
  const std::string longPath = "/tmp/" + std::string(4000, 'x');
  l = ui::LayOutMessageBox(longPath, Measure, m, xga, nullptr);
  EXPECT_FALSE(l.Scrolls);
  EXPECT_GT(l.Box.W, 1024 * 7 / 8);
}

}  // namespace
