/*
 * Starts a private Xvfb, learns its display number through a pipe placed on descriptor 3, and
 * opens a connection that watches the root window for mapped children. WaitForMapped turns
 * MapNotify events into window ids in mapped_, which accumulates across calls. The property and
 * geometry queries use that same connection. PressReturn and Screenshot run shell commands with
 * DISPLAY set from name_. The other methods use display_ directly, so they need Started() to be
 * true.
 */
#include "tests/e2e/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

// Passing environ lets Xvfb inherit the test's environment.
extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Reads the display number Xvfb writes to -displayfd once it listens.
std::string ReadDisplayNumber(int fd, Clock::time_point deadline) {
  // Polling in 100 ms slices rechecks the deadline even when Xvfb writes nothing. End of file or a
  // read error gives "". Digits are collected up to the newline, so "99\n" gives "99".
  std::string number;
  char c;
  while (Clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    if (read(fd, &c, 1) != 1) return "";
    if (c == '\n') return number;
    number += c;
  }
  return "";
}

}  // namespace

XServer::XServer() {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The write end is placed at descriptor 3 to match "-displayfd 3"; the O_CLOEXEC originals stay
  // out of Xvfb.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
  const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
  const char* argv[] = {"Xvfb", "-displayfd", "3", "-noreset",     "-nolisten",
                        "tcp",  "-screen",    "0", screen.c_str(), nullptr};
  const int error =
      posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Once the parent's write end is closed, an Xvfb that dies yields end of file at once instead of
  // waiting out the deadline.
  close(pipeFds[1]);
  if (error != 0) server_ = -1;
  const std::string number =
      server_ > 0 ? ReadDisplayNumber(pipeFds[0], Clock::now() + std::chrono::seconds(10)) : "";
  close(pipeFds[0]);
  // Xvfb may still be running here; server_ > 0 lets the destructor stop it.
  if (number.empty()) return;
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  if (!display_) return;
  // SubstructureNotifyMask on the root delivers MapNotify for each top-level window.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);  // watching from now on, not from the first wait
}

XServer::~XServer() {
  if (display_) XCloseDisplay(display_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

std::vector<XServer::Window> XServer::WaitForMapped(size_t count, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // XSync flushes the connection and queues pending events, so XPending sees maps that have
    // already happened.
    XSync(display_, False);
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display_))
        mapped_.push_back(event.xmap.window);
    }
    // With count 0, this returns after one pass; at the deadline, it returns however many windows
    // there are.
    if (mapped_.size() >= count || Clock::now() >= deadline) return mapped_;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

XServer::Geometry XServer::GeometryOf(Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0, y = 0;
  ::Window child;
  // Translating the origin (0, 0) to root coordinates gives the window's on-screen position. A
  // failed query leaves zeros.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

XServer::Property XServer::Get(Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Property property;
  // The length 1 << 16 counts 32-bit units. Format 32 data comes back as an array of long.
  if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1 << 16, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) != Success)
    return property;
  const std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
  // Type None means the property is missing, so Type stays empty. Format 16 fills neither Bytes
  // nor Values.
  if (type == None) return property;
  property.Type = AtomName(type);
  if (format == 8) property.Bytes.assign(reinterpret_cast<char*>(data), count);
  if (format == 32) {
    const long* values = reinterpret_cast<long*>(data);
    property.Values.assign(values, values + count);
  }
  return property;
}

std::string XServer::Text(Window window, const char* name) {
  XTextProperty property{};
  if (!XGetTextProperty(display_, window, &property, XInternAtom(display_, name, False)))
    return "";
  const std::unique_ptr<unsigned char, int (*)(void*)> owned(property.value, XFree);
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) != Success) return "";
  // Only the first string of the list is kept; a missing property or a failed conversion gives "".
  std::string text = count > 0 ? list[0] : "";
  XFreeStringList(list);
  return text;
}

std::string XServer::AtomName(long atom) {
  char* name = XGetAtomName(display_, atom);
  // XGetAtomName returns null for an atom the server does not know.
  if (!name) return "";
  std::string text = name;
  XFree(name);
  return text;
}

bool XServer::PressReturn(Window window) {
  return RunWithDisplay("xdotool windowfocus " + std::to_string(window) + " key Return");
}

bool XServer::Screenshot(const std::string& png) {
  // xwd dumps the root window to stdout, and convert reads it as xwd and writes the format the
  // file name's extension asks for.
  return RunWithDisplay("xwd -root -silent | convert xwd:- '" + png + "'");
}

bool XServer::RunWithDisplay(const std::string& command) {
  // Output is discarded. The result is true only when the shell exits with status 0.
  return std::system(("DISPLAY=" + name_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace e2e
