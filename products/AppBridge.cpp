/*
 * Reaches the running application's editor product and host link through JUCE's global application
 * object, and builds the version and title texts shown to the user. getTessarel and getComm look
 * the application up anew through getBridge, and formatVersion feeds getAppTitle, which titles the
 * message box.
 */
#include "products/AppBridge.h"

#include "model/IntText.h"

namespace products
{

namespace
{
// Null both when no application object exists and when that object does not implement the
// interface, so callers check the result.
IAppTslBridge* getBridge()
{
    return dynamic_cast<IAppTslBridge*> (juce::JUCEApplicationBase::getInstance());
}
} // namespace

ITessarel* getTessarel()
{
    auto* bridge = getBridge();
    return bridge != nullptr ? bridge->getTessarel() : nullptr;
}

comm::Comm* getComm()
{
    auto* bridge = getBridge();
    return bridge != nullptr ? bridge->getComm() : nullptr;
}

juce::String formatVersion (const juce::String& version)
{
    // Each part reads like atoi: leading digits after white space and a sign.
    const auto major = utils::parseIntLikeAtoi (version.upToFirstOccurrenceOf (".", false, false));
    const auto rest = version.fromFirstOccurrenceOf (".", false, false);
    const auto minor = utils::parseIntLikeAtoi (rest.upToFirstOccurrenceOf (".", false, false));
    const auto patch = rest.contains (".") ? utils::parseIntLikeAtoi (rest.fromFirstOccurrenceOf (".", false, false)) : 0;

    auto text = juce::String (major) + "." + juce::String (minor);
    if (patch != 0)
        text << "." << patch;
    return text;
}

juce::String getAppTitle()
{
    return applicationName + " " + formatVersion();
}

void showMessageBox (juce::String message, juce::Component* attachTo)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::InfoIcon)
                       .withTitle (getAppTitle())
                       .withMessage (message)
                       .withButton ("OK")
                       .withAssociatedComponent (attachTo);
    juce::AlertWindow::showAsync (options, nullptr);
}

} // namespace products
