// The process's standard streams, made safe before anything else runs.
#pragma once

namespace os {

// Opens the null device on whichever of the standard descriptors 0-2 is
// closed, so no file or socket opened later takes the place of standard
// error, and makes a write to a pipe whose reader is gone fail with an error
// instead of ending the process. Call first thing in main.
void GuardStandardStreams();

}  // namespace os
