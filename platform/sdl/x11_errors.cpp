// The X error handler that lets a wake-up message to a window that is already gone pass.
#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace velmor::platform {
namespace {

XErrorHandler previousHandler = nullptr;

int HandleXError(Display* display, XErrorEvent* error) {
    // A message sent to a destroyed window has nobody to reach; nothing is lost.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void TolerateLateWakeupErrors() {
    XErrorHandler current = XSetErrorHandler(HandleXError);
    if (current != HandleXError) {
        previousHandler = current;
    }
}

}  // namespace velmor::platform
