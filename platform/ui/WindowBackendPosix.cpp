// Loads the window backend module on demand, as toolkits load their platform
// plugins: a run without a display never maps FLTK or X11.
#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/os/Process.h"
#include "platform/rtl/FileName.h"
#include "platform/ui/Backend.h"

namespace ui {

namespace {

// Where the module is looked for: beside the executable, then where an
// installation puts it relative to the executable (the build tree mirrors it).
std::string ModuleBeside(const std::string& executable, const std::string& relative_folder) {
  std::string path = executable.substr(0, executable.rfind('/') + 1);
  if (!relative_folder.empty()) path += relative_folder + "/";
  return path + CZ_WINDOW_MODULE_NAME;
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
  for (const char* folder : {"", CZ_WINDOW_MODULE_DIR}) {
    void* module = dlopen(ModuleBeside(*executable, folder).c_str(), RTLD_NOW | RTLD_LOCAL);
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
