#include "platform/os/StandardStreams.h"

namespace os {

// Nothing to guard on Windows: files are opened as handles, which never take
// the place of a standard stream, and a write to a pipe whose reader is gone
// fails with an error rather than a signal.
void GuardStandardStreams() {}

}  // namespace os
