// Loads the window backend module on demand, as toolkits load their platform
// plugins: a run without a display never maps FLTK or X11.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/os/Process.h"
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
  std::string executable;
  try {
    executable = os::OwnExecutableFile();
  } catch (const std::exception&) {
    return nullptr;
  }
  for (const char* folder : {"", CZ_WINDOW_MODULE_DIR}) {
    void* module = dlopen(ModuleBeside(executable, folder).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) continue;
    const auto open = reinterpret_cast<decltype(&CzOpenWindowBackend1)>(
        dlsym(module, "CzOpenWindowBackend1"));
    if (!open) {  // a module of another version
      dlclose(module);
      continue;
    }
    if (Backend* backend = open())
      return std::unique_ptr<Backend>(backend);  // its code stays loaded for good
    // The display does not open; another copy of the module would not change that.
    dlclose(module);
    return nullptr;
  }
  return nullptr;
}

}  // namespace ui
