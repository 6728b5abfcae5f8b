// Internal to the window backend module: what its windows share, the face
// they draw text with and what they tell the window manager.
#pragma once

#include <FL/Enumerations.H>

#include <string>
#include <string_view>

class Fl_Window;

namespace ui::fltk {

// An Arial-metric face (Liberation Sans) when installed, else Helvetica.
Fl_Font SansFace(bool bold);

enum class WindowKind {
  Tool,    // a resizable frame with a thin title bar and only a close button
  Dialog,  // a fixed frame with only a close button
};

// Tells the window manager a shown window's kind and its UTF-8 title: the
// window type, the Motif hints, and the title in the legacy properties in
// Latin-1 (compound text beyond it) and in _NET_WM_NAME in UTF-8. Again after
// FLTK itself has rewritten them (it does so on a change of size limits).
void ApplyWindowHints(Fl_Window& window, WindowKind kind, const std::string& title);

// Shows a top-level window with ApplyWindowHints set before the window
// manager reads them for mapping it.
void ShowWindow(Fl_Window& window, WindowKind kind, const std::string& title);

// The modal "message box": wrapped text, an exclamation icon, an OK button
// that Return presses; Escape and the close button dismiss it too.
void ShowMessageBox(std::string_view text, const std::string& caption);

}  // namespace ui::fltk
