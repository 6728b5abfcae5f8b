#include "platform/ui/FltkWindows.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fontconfig/fontconfig.h>

#include <memory>

namespace ui::fltk {

namespace {

constexpr Fl_Font kLiberationSans = FL_FREE_FONT;
constexpr Fl_Font kLiberationSansBold = FL_FREE_FONT + 1;

bool FamilyInstalled(const char* family) {
  const std::unique_ptr<FcPattern, void (*)(FcPattern*)> pattern(
      FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr), FcPatternDestroy);
  const std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)> objects(
      FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
  if (!pattern || !objects) return false;
  const std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> fonts(
      FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  return fonts && fonts->nfont > 0;
}

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr long kMwmFuncResize = 2, kMwmFuncMove = 4, kMwmFuncClose = 32;
constexpr long kMwmDecorBorder = 2, kMwmDecorResizeHandles = 4, kMwmDecorTitle = 8,
               kMwmDecorMenu = 16;

Atom Intern(const char* name) { return XInternAtom(fl_display, name, False); }

}  // namespace

Fl_Font SansFace(bool bold) {
  // Xft names: the first character is the style, the rest the family.
  static const bool liberation = [] {
    if (!FamilyInstalled("Liberation Sans")) return false;
    Fl::set_font(kLiberationSans, " Liberation Sans");
    Fl::set_font(kLiberationSansBold, "BLiberation Sans");
    return true;
  }();
  if (!liberation) return bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
  return bold ? kLiberationSansBold : kLiberationSans;
}

void ApplyWindowHints(Fl_Window& window, WindowKind kind, const std::string& title) {
  const Window xid = fl_xid(&window);
  const bool tool = kind == WindowKind::Tool;
  const Atom type = Intern(tool ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_DIALOG");
  XChangeProperty(fl_display, xid, Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  const long motif[5] = {
      kMwmHintsFunctions | kMwmHintsDecorations,
      kMwmFuncMove | kMwmFuncClose | (tool ? kMwmFuncResize : 0),
      kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu | (tool ? kMwmDecorResizeHandles : 0), 0, 0};
  const Atom motif_hints = Intern("_MOTIF_WM_HINTS");
  XChangeProperty(fl_display, xid, motif_hints, motif_hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  // FLTK writes the legacy titles as raw UTF-8; Xlib converts them properly
  // (STRING when Latin-1 holds the text, else COMPOUND_TEXT).
  Xutf8SetWMProperties(fl_display, xid, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr,
                       nullptr);
  const Atom utf8 = Intern("UTF8_STRING");
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
    XChangeProperty(fl_display, xid, Intern(name), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
}

void ShowWindow(Fl_Window& window, WindowKind kind, const std::string& title) {
  // FLTK creates, labels and maps the window in one go. A window manager
  // reads the properties when it handles the map request; holding the server
  // until ours are set makes it read them, not FLTK's.
  XGrabServer(fl_display);
  window.show();
  ApplyWindowHints(window, kind, title);
  XUngrabServer(fl_display);
  XFlush(fl_display);
}

}  // namespace ui::fltk
