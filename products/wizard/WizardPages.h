/*
 * Lays out the screens of the connection wizard as JUCE components that know their surroundings
 * just as a Listener. A page passes an int from WizardPage::Event to report(), and the listener
 * decides what happens next, so pages never refer to one another. What a page shows depends on its
 * own small state (mode, confirm flag, test state, result), which the owner sets through the
 * constructor or a setter. The test strip also derives from gui::Animation and moves on through
 * animate().
 */
#pragma once

#include "gui/Animation.h"
#include "gui/WizardLayout.h"
#include "products/TslState.h"
#include "products/wizard/KeyPicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace products
{

// The pages of the connection set-up wizard. Each page reports what its buttons ask for to
// the wizard window; a page does nothing after reporting, since the window may be gone.
class WizardPage : public juce::Component
{
public:
    // Unscoped and based on int, so an enumerator goes to report() and pageEvent() without a cast.
    // The listener gets a bare int and has to compare it with these values itself.
    enum Event : int
    {
        closeLater = 0,
        quitApplication = 1,
        showKeyPage = 2,
        keyStored = 3,
        startKeyTest = 4,
        backToKeyPage = 5,
        showResults = 6,
        goBack = 7,
        finish = 8
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pageEvent (int event) = 0;
    };

    // Keeps a reference, not ownership: the listener has to outlive the last report() of this
    // page.
    explicit WizardPage (Listener& pageListener) : listener (pageListener) {}

    static constexpr int pageWidth = 600;
    static constexpr int pageHeight = 400;

protected:
    // Calls the listener directly, so its whole reaction runs before this returns, while the
    // caller's button handler is still on the stack.
    void report (int event) { listener.pageEvent (event); }

    // Attributed text in a font style, wrapped by word, from the top left of area.
    static void drawBody (juce::Graphics& g, const juce::String& text, int fontStyle, juce::Rectangle<int> area);

private:
    Listener& listener;
};

//==============================================================================
class WzPageWelcome final : public WizardPage
{
public:
    // connectionMode: 1 keystroke, 2 Sibelius Connect; the page keeps the mode it was
    // built with.
    WzPageWelcome (Listener& pageListener, TslState state, int connectionMode);

    juce::String getBodyText() const;

    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::TextButton& getContinueButton() noexcept { return continueButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void continueClicked();

    TslState tslState;
    int mode;
    // A juce::Image is a counted handle that is null until an image is assigned; copying it shares
    // the pixels.
    juce::Image titleImage;
    juce::Image toolsImage;
    juce::TextButton closeButton { "Close" };
    juce::TextButton continueButton { "Continue" };
    bool focusTaken = false;
};

//==============================================================================
class WzPageSetPluginKey final : public WizardPage
{
public:
    explicit WzPageSetPluginKey (Listener& pageListener);

    void setConfirm (bool shouldConfirm);
    bool isConfirming() const noexcept { return confirm; }
    juce::String getTitle() const;

    // The panel is a member, so this reference lasts no longer than the page. The same holds for
    // the button getters.
    products::pref::general::KeyPickerPanel& getKeyPickerPanel() noexcept { return keyPickerPanel; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Needs a definition in one source file, since a juce::String cannot be constexpr here. Static
    // initialisers in other source files must not read it, because the order between files is
    // unspecified.
    static const juce::String noKeyMessage;

private:
    void nextClicked();

    products::pref::general::KeyPickerPanel keyPickerPanel;
    juce::Image keysImage;
    juce::TextButton closeButton { "Close (set up later)" };
    juce::TextButton nextButton { "Next" };
    bool confirm = false;
};

//==============================================================================
class WzPagePreKeyTest final : public WizardPage,
                               public gui::WizardLayout
{
public:
    explicit WzPagePreKeyTest (Listener& pageListener);

    juce::TextButton& getTestButton() noexcept { return testButton; }
    juce::TextButton& getBackButton() noexcept { return backButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::TextButton testButton { "Test the Plugin Key" };
    juce::TextButton backButton { "Back" };
};

//==============================================================================
// The 100-pixel strip shown while the plug-in key is tested: the request leaves on the
// second tick and the test gives up after the sixth.
class WzPageTestCamp final : public WizardPage,
                             public gui::Animation
{
public:
    // A fresh page is idle. These numbers are not those of WzPageTestResults, so a value must be
    // translated before it is passed there.
    enum TestState : int
    {
        idle = 0,
        testing = 1,
        succeeded = 2,
        failed = 3
    };

    static constexpr int numSteps = 5;
    // Colours are ARGB with a leading FF for full opacity; without it the steps would be
    // transparent.
    static constexpr juce::uint32 pendingColour = 0xFFF9E130;
    static constexpr juce::uint32 successColour = 0xFF009640;

    explicit WzPageTestCamp (Listener& pageListener);
    ~WzPageTestCamp() override;

    void startTest();
    // The host answered: success whatever the state (the timer keeps ticking).
    void testSucceeded();
    // Public, so a tick can also be made by a direct call, without waiting for the timer.
    void animate() override;

    // The tick of the test; a second by default.
    void setTickIntervalMs (int newIntervalMs) noexcept { tickIntervalMs = newIntervalMs; }

    int getTestState() const noexcept { return testState; }
    int getSteps() const noexcept { return steps; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    juce::TextButton& getTryAgainButton() noexcept { return tryAgainButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int testState = idle;
    int steps = 0;
    juce::Colour stepColour { pendingColour };
    juce::String statusText;
    juce::TextButton tryAgainButton { "Try Again" };
    juce::TextButton closeButton { "Close" };
    // The setter just stores the number. A timer that is already running keeps its old interval
    // until it is started again with the new one.
    int tickIntervalMs = gui::Animation::intervalMs;
};

//==============================================================================
class WzPageTestResults final : public WizardPage,
                                public gui::WizardLayout
{
public:
    // Beware of mixing these with TestState: succeeded there is 2, which is failure here, and
    // failed there is 3, which is neither.
    static constexpr int success = 1;
    static constexpr int failure = 2;

    explicit WzPageTestResults (Listener& pageListener);

    // Stores the value and does not repaint, so set it before the page is shown or repaint
    // afterwards.
    void setResultState (int state) noexcept { resultState = state; }
    int getResultState() const noexcept { return resultState; }

    juce::String getTitle() const;
    juce::String getBodyText() const;

    juce::TextButton& getGoBackButton() noexcept { return goBackButton; }
    juce::TextButton& getFinishButton() noexcept { return finishButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static const juce::String supportAddress;

private:
    // A page whose result was never set counts as a success.
    int resultState = success;
    juce::Image successImage;
    juce::Image failureImage;
    juce::TextButton goBackButton { "Go Back" };
    juce::TextButton finishButton { "Finish" };
};

} // namespace products
