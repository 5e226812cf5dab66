// Keeps a harmless X error that SDL can cause at the window's end from ending the program.
#pragma once

namespace velmor::platform {

// SDL wakes its own wait for events by sending the window a message over a second connection
// to the X server. The server may handle the last such message after the window is gone, and
// Xlib's default handling of the error that follows ends the process with status 1. This
// installs an error handler that lets exactly that error pass and leaves every other error to
// the handler that was there. Call it before SDL starts its video, so that SDL passes errors on
// to it and puts it back when SDL ends.
void TolerateLateWakeupErrors();

}  // namespace velmor::platform
