#include "tools/ovrelle/Ovrelle.h"

#include "products/ProductRegistry.h"
#include "tools/ovrelle/OvlIdentifiers.h"

namespace
{
const products::ProductRegistration registration { "OVL", []
                                                   { return std::make_unique<ovrelle::Ovrelle>(); } };

// JUCE's object-or-array reading: blank text parses to nothing, and only text starting with
// "{" or "[" can parse at all.
bool parsesAsObjectOrArray (const juce::String& payload)
{
    juce::var parsed;
    return juce::JSON::parse (payload, parsed).wasOk();
}
} // namespace

namespace ovrelle
{

Ovrelle::Ovrelle()
    : state (ovl::ids::OVL_STATE)
    , gadget (std::make_unique<OvlGadget> (state))
{
}

Ovrelle::~Ovrelle()
{
    gadget.reset();
    window.reset();
}

void Ovrelle::processHostMessageStr (juce::StringRef methodId, juce::StringRef payload)
{
    if (juce::String (methodId) != "USER_TRIGGER")
        return;
    if (parsesAsObjectOrArray (juce::String (payload)))
        showScoreView();
}

void Ovrelle::showScoreView()
{
    auto newWindow = std::make_unique<ScoreViewWin> (getName());
    window = std::move (newWindow);
    window->centreWithSize (ScoreViewWin::viewSize, ScoreViewWin::viewSize);

    window->onClose = [this, closing = juce::Component::SafePointer<ScoreViewWin> (window.get())]
    {
        // The close comes from the window itself: hide it now, delete it afterwards, unless
        // a newer window took its place meanwhile.
        if (closing == nullptr)
            return;
        closing->setVisible (false);
        juce::MessageManager::callAsync ([this, closing]
                                         {
            if (closing != nullptr && window.get() == closing.getComponent())
                window.reset(); });
    };
}

} // namespace ovrelle
