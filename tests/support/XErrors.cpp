#include "support/GuiTestSupport.h"

#include <X11/Xlib.h>

namespace tsl::test
{

void ignoreXErrors()
{
    // JUCE asks a bare X server (no window manager) for properties of atoms that only a
    // window manager defines; Xlib's own handler would end the process over that.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

} // namespace tsl::test
