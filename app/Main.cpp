#include <juce_gui_basics/juce_gui_basics.h>

// Until the application object exists, the process starts and quits at once.
class TessarelShell final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Tessarel"; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String&) override { quit(); }
    void shutdown() override {}
};

START_JUCE_APPLICATION (TessarelShell)
