/*
 * Turns a bar button's action into the argument object of the "perform" call, naming the mode as
 * text beside the fields of that mode alone, and hands it to the base class.
 */
#include "tools/powerbar/TvbActionPerform.h"

TvbActionPerform::TvbActionPerform (const PowerAction& actionToPerform)
    : action (actionToPerform)
{
    juce::DynamicObject object;
    switch (action.mode)
    {
        case PowerAction::Plugin:
            object.setProperty ("mode", "Plugin");
            object.setProperty ("pluginName", action.pluginName);
            object.setProperty ("pluginMethod", action.pluginMethod);
            break;
        case PowerAction::Command:
            object.setProperty ("mode", "Command");
            object.setProperty ("commandId", action.commandId);
            break;
        case PowerAction::Message:
            object.setProperty ("mode", "Message");
            object.setProperty ("message", action.message);
            break;
        // A mode without a case leaves the object without properties, and it is still passed on.
        default:
            break;
    }
    setArgsFromObject (object);
}
