// A private X server for window tests: Xvfb with one 1024x768x24 screen,
// started with -noreset so clients coming and going never reset it, and the
// test's own connection to it, which sees every top-level window mapped.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct _XDisplay;

namespace e2e {

class XServer {
 public:
  static constexpr int kWidth = 1024, kHeight = 768;

  // Started() tells whether Xvfb came up (within 10 s).
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Started() const { return display_ != nullptr; }
  // "DISPLAY=:N", for a program's environment.
  std::string DisplayEntry() const { return "DISPLAY=" + name_; }

  using Window = unsigned long;
  // The top-level windows mapped since the server started, in the order they
  // were mapped (a window mapped twice, or an id reused by a later client,
  // counts each time), once there are count of them or seconds have passed.
  std::vector<Window> WaitForMapped(size_t count, double seconds);

  struct Geometry {
    int X = 0, Y = 0, W = 0, H = 0;
  };
  Geometry GeometryOf(Window window);

  struct Property {
    std::string Type;          // the type's atom name; empty when the property is missing
    std::string Bytes;         // format 8
    std::vector<long> Values;  // format 32
  };
  Property Get(Window window, const char* name);
  // A text property (WM_NAME, say) decoded from its encoding into UTF-8.
  std::string Text(Window window, const char* name);
  std::string AtomName(long atom);

  // Gives the window the keyboard focus and presses Return (through xdotool).
  bool PressReturn(Window window);
  // Saves the whole screen as a PNG (through xwd and ImageMagick).
  bool Screenshot(const std::string& png);

 private:
  bool RunWithDisplay(const std::string& command);

  pid_t server_ = -1;
  std::string name_;
  _XDisplay* display_ = nullptr;
  std::vector<Window> mapped_;  // all so far
};

}  // namespace e2e
