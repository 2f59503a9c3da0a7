#include "support/GuiTestSupport.h"

#if ! defined(_WIN32)
#include <X11/Xlib.h>
#endif

namespace tsl::test
{

void ignoreXErrors()
{
#if ! defined(_WIN32)
    // JUCE asks a bare X server (no window manager) for properties of atoms that only a
    // window manager defines; Xlib's own handler would end the process over that.
    XSetErrorHandler ([] (Display*, XErrorEvent*)
                      { return 0; });
#endif
}

} // namespace tsl::test
