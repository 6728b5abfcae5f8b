// Loads the window backend module on demand, as toolkits load their platform
// plugins: a run without a display never maps FLTK or X11.
#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/Process.h"
#include "platform/rtl/FileName.h"
#include "platform/ui/Backend.h"

namespace ui {

namespace {

// Where the module is looked for: beside the executable, where an
// installation puts it relative to the executable (the build tree mirrors
// it), then in the installed module folder, for a program that a store has
// copied out of its installation into its own folder.
std::vector<std::string> ModuleCandidates(const std::string& executable) {
  const std::string folder = executable.substr(0, executable.rfind('/') + 1);
  return {folder + CZ_WINDOW_MODULE_NAME,
          folder + CZ_WINDOW_MODULE_DIR "/" CZ_WINDOW_MODULE_NAME,
          CZ_WINDOW_MODULE_INSTALL_DIR "/" CZ_WINDOW_MODULE_NAME};
}

}  // namespace

std::unique_ptr<Backend> OpenWindowBackend() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return nullptr;
  std::optional<std::string> executable;
  try {
    executable = rtl::FileNameToBytes(os::OwnExecutablePath());
  } catch (const std::exception&) {
    return nullptr;
  }
  if (!executable) return nullptr;
  // A module once loaded stays loaded: unloading FLTK gains a run nothing.
  for (const std::string& candidate : ModuleCandidates(*executable)) {
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto open = module ? reinterpret_cast<decltype(&CzOpenWindowBackend1)>(
                                   dlsym(module, "CzOpenWindowBackend1"))
                             : nullptr;
    if (!open) continue;  // missing, not a library, or of another version
    // The display opens or not; another copy of the module would not change that.
    return std::unique_ptr<Backend>(open());
  }
  return nullptr;
}

}  // namespace ui
