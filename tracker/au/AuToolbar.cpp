#include "tracker/au/AuToolbar.h"

namespace tracker::au
{

AuToolbar::AuToolbar()
{
    setInterceptsMouseClicks (false, true);
}

void AuToolbar::rebuildTabs()
{
    removeAllChildren();
}

} // namespace tracker::au
