#include "platform/ui/Backend.h"

namespace ui {

// The Win32 window back-end is not written yet: every run on Windows uses the
// terminal back-end, whose message boxes go to standard error.
std::unique_ptr<Backend> OpenWindowBackend() { return nullptr; }

}  // namespace ui
