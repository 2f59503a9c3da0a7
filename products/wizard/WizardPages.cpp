/*
 * Draws the wizard's pages and turns their buttons into events for the window, which decides what
 * comes next. A first run can lead from the welcome text to key entry, an introduction to the
 * test, the timed test and its result. The pages share the stored validated mark: saving a key or
 * starting a test clears it, and an answer from the host sets it. Since the window may be
 * destroyed while it handles a closing event, a page must finish its own work before reporting
 * one.
 */
#include "products/wizard/WizardPages.h"

#include "comm/Comm.h"
#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "products/Actions.h"
#include "products/AppBridge.h"
#include "products/wizard/PluginKeySettings.h"

#include <TslBinaryData.h>

namespace products
{

namespace
{
constexpr int defaultFontStyle = 0;
constexpr int bigTitleFontStyle = 19;
constexpr int titleFontStyle = 20;
constexpr int bodyFontStyle = 21;

const juce::String productCode { "TSL" };
const juce::String versionText { "version 2025.12.31" };

juce::Image loadImage (const char* data, int size)
{
    // The cache hands back an already decoded image while it still holds it, so reopening the
    // wizard need not decode the data again.
    return juce::ImageCache::getFromMemory (data, size);
}

void drawTitle (juce::Graphics& g, const juce::String& text, int fontStyle, juce::Rectangle<int> area, bool useEllipsis)
{
    g.setColour (juce::Colours::black);
    gui::setFont (g, fontStyle);
    g.drawText (text, area, juce::Justification::topLeft, useEllipsis);
}
} // namespace

// Wraps at words within the area's width and keeps the font at its size, whereas drawFittedText
// may squeeze text to fit.
void WizardPage::drawBody (juce::Graphics& g, const juce::String& text, int fontStyle, juce::Rectangle<int> area)
{
    juce::AttributedString body;
    body.setJustification (juce::Justification::topLeft);
    body.setWordWrap (juce::AttributedString::byWord);
    body.append (text, gui::getFont (fontStyle), juce::Colours::black);
    body.draw (g, area.toFloat());
}

//==============================================================================
WzPageWelcome::WzPageWelcome (Listener& pageListener, TslState state, int connectionMode)
    : WizardPage (pageListener)
    , tslState (std::move (state))
    , mode (connectionMode)
    , titleImage (loadImage (TslBinaryData::WizardTitle_png, TslBinaryData::WizardTitle_pngSize))
    , toolsImage (loadImage (TslBinaryData::WizardTools_png, TslBinaryData::WizardTools_pngSize))
{
    setWantsKeyboardFocus (true);
    // This button quits the application, while the window's own close button only closes the
    // wizard.
    closeButton.onClick = [this] { report (quitApplication); };
    continueButton.onClick = [this] { continueClicked(); };
    addAndMakeVisible (closeButton);
    addAndMakeVisible (continueButton);
    setSize (pageWidth, pageHeight);
}

juce::String WzPageWelcome::getBodyText() const
{
    auto text = "Congratulations on acquiring " + productCode + "!\n";

    // Mode 2 is the connection that needs no keystroke. Any other value, including the 1 used when
    // there is no connection object, gets the shortcut text.
    if (mode == 2)
        text << "In order for this plugin to work, Sibelius Connect\nmust be enabled.\nTo do this, please go to\n\n"
                "File > Preferences > Input Devices.\n\nand tick the Sibelius Connect checkbox.\n(keep the default port: 1898)";
    else
        text << "In order for this plugin to work, it must be used\nthrough a keyboard shortcut (not from the menus).\n\n"
                "If you haven't set a keyboard shortcut yet, please\nclose this window and set one now in\n"
                "File > Preferences > Keyboard shortcuts";

    return text;
}

void WzPageWelcome::continueClicked()
{
    if (mode == 2)
    {
        // In this mode there is no key to set or test, so the wizard counts as finished here. The
        // mark is stored first because the report leads to this page being destroyed.
        tslState.setWelcomeWizardFinished();
        report (closeLater);
    }
    else
    {
        report (showKeyPage);
    }
}

void WzPageWelcome::paint (juce::Graphics& g)
{
    g.drawImageAt (titleImage, 28, 28);
    g.drawImageAt (toolsImage, 394, 96);

    drawTitle (g, "Welcome!", bigTitleFontStyle, { 28, 100, 180, 50 }, false);
    drawBody (g, getBodyText(), bodyFontStyle, { 30, 152, 398, 112 });

    g.setColour (juce::Colour (0xFF666666));
    gui::setFont (g, defaultFontStyle);
    // Right-aligned to end 20 pixels before the page's edge; 90 pixels would cut the last digit.
    g.drawText (versionText, getWidth() - 170, 30, 150, 20, juce::Justification::topRight, false);

    // The first paint shows that the page is on screen, which taking focus requires. The flag is
    // set before posting, so later paints post nothing more.
    if (! focusTaken)
    {
        focusTaken = true;
        // Focus is not moved in the middle of painting but in a later message. The wizard may be
        // closed by then, hence the SafePointer and the second check that the page is showing.
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<WzPageWelcome> (this)]
                                         {
                                             if (safeThis != nullptr && safeThis->isShowing())
                                                 safeThis->grabKeyboardFocus();
                                         });
    }
}

void WzPageWelcome::resized()
{
    closeButton.setBounds (322, 328, 116, 40);
    continueButton.setBounds (462, 328, 116, 40);
}

//==============================================================================
const juce::String WzPageSetPluginKey::noKeyMessage { "Please, specify a short-cut key before proceeding." };

WzPageSetPluginKey::WzPageSetPluginKey (Listener& pageListener)
    : WizardPage (pageListener)
    , keysImage (loadImage (TslBinaryData::WizardKeys_png, TslBinaryData::WizardKeys_pngSize))
{
    closeButton.onClick = [this] { report (closeLater); };
    nextButton.onClick = [this] { nextClicked(); };
    addAndMakeVisible (keyPickerPanel);
    addAndMakeVisible (closeButton);
    addAndMakeVisible (nextButton);
    setSize (pageWidth, pageHeight);
}

// Changes the title only; a confirmed key goes through the same steps as a newly set one.
void WzPageSetPluginKey::setConfirm (bool shouldConfirm)
{
    confirm = shouldConfirm;
    repaint();
}

juce::String WzPageSetPluginKey::getTitle() const
{
    return confirm ? "Confirm the Plugin Key" : "Set the Plugin Key";
}

void WzPageSetPluginKey::nextClicked()
{
    const auto keyName = keyPickerPanel.getKeyName();

    // The picker empties its name on a refused key, so a key combination or an unsupported key
    // ends up here too, as does a first run without a choice.
    if (keyName.isEmpty())
    {
        products::showMessageBox (noKeyMessage, this);
        grabKeyboardFocus();
        return;
    }

    // A live connection takes the new key at once, so the coming test uses it; the setting is
    // stored even when there is no connection.
    if (auto* comm = products::getComm())
        comm->setPluginKey (keyName);

    products::pref::general::setPluginKey (keyName);
    // An earlier success says nothing about the key just entered, so the mark is cleared even if
    // the same key was chosen again.
    products::pref::general::setPluginKeyValidated (false);
    report (keyStored);
}

void WzPageSetPluginKey::paint (juce::Graphics& g)
{
    drawTitle (g, getTitle(), bigTitleFontStyle, { 28, 20, 370, 40 }, false);
    g.drawImageAt (keysImage, 382, 102);
    drawBody (g,
              "Enter the keyboard shortcut you have set for the plugin.\nMake sure it is the same you chose in Sibelius.\n\n"
                  + productCode
                  + " will send this keystroke to trigger the plugin and establish\ncommunication with Sibelius.\n\n"
                    "The keyboard shortcut is:",
              bodyFontStyle,
              { 28, 85, 440, 140 });
}

void WzPageSetPluginKey::resized()
{
    // The panel reaches down to y 350 and so runs under the close button, which starts at 328. The
    // buttons were added later and lie in front, and the error text ends at 270 + 58 = 328, just
    // above them.
    keyPickerPanel.setBounds (30, 270, 340, 80);
    closeButton.setBounds (28, 328, 212, 40);
    nextButton.setBounds (462, 328, 116, 40);
}

//==============================================================================
WzPagePreKeyTest::WzPagePreKeyTest (Listener& pageListener) : WizardPage (pageListener)
{
    testButton.onClick = [this] { report (startKeyTest); };
    backButton.onClick = [this] { report (backToKeyPage); };
    addAndMakeVisible (testButton);
    addAndMakeVisible (backButton);
    setSize (pageWidth, pageHeight);
}

void WzPagePreKeyTest::paint (juce::Graphics& g)
{
    drawTitle (g, "Test the Plugin Key", bigTitleFontStyle, { 28, 20, 370, 40 }, false);

    g.setColour (juce::Colours::black);
    gui::setFont (g, bodyFontStyle);
    // The line limit is the area's height divided by this value, for example 160 / 20 = 8 lines.
    // jmax keeps the divisor at 1 or more, so the division cannot fail.
    const auto lineHeight = juce::jmax (1, juce::roundToInt (gui::getFont (bodyFontStyle).getHeight()));
    g.drawFittedText ("We will now perform a test to check that the plugin key is working correctly and that communication "
                      "with Sibelius can be established.\n\nFor Mac Users: During this test, MacOS may ask you to grant "
                      "permissions to TSL before it can talk to Sibelius.\n\n\nClick on the button to run the test:",
                      bodyArea,
                      juce::Justification::topLeft,
                      bodyArea.getHeight() / lineHeight);
}

void WzPagePreKeyTest::resized()
{
    // Centred: on a page 600 wide the button starts at (600 - 200) / 2 = 200.
    testButton.setBounds ((getWidth() - 200) / 2, 270, 200, 40);
    backButton.setBounds (28, 330, 80, 40);
}

//==============================================================================
WzPageTestCamp::WzPageTestCamp (Listener& pageListener) : WizardPage (pageListener)
{
    tryAgainButton.onClick = [this] { startTest(); };
    // Closing before an answer shows the failure page, because the start of the test cleared the
    // validated mark that the window reads.
    closeButton.onClick = [this] { report (showResults); };
    addAndMakeVisible (tryAgainButton);
    addAndMakeVisible (closeButton);
    // The height equals the strip the window shrinks to for the test, so the page fills it.
    setSize (pageWidth, 100);
}

WzPageTestCamp::~WzPageTestCamp()
{
    // No tick may call animate() on a page that is being destroyed.
    stopAnimation();
}

// Resets everything a previous run left behind, so the same page can serve one test after another.
// The mark is cleared first: a past success must not pass for the result of this run.
void WzPageTestCamp::startTest()
{
    products::pref::general::setPluginKeyValidated (false);
    testState = testing;
    statusText = "Trying to reach Sibelius...";
    stepColour = juce::Colour (pendingColour);
    steps = 0;
    getAnimationTimer().startTimer (tickIntervalMs);
    tryAgainButton.setVisible (false);
    repaint();
}

void WzPageTestCamp::testSucceeded()
{
    stepColour = juce::Colour (successColour);
    steps = numSteps;
    testState = succeeded;
    statusText = "Success!";
    // Must come before the report, since the window reads this setting while handling it to choose
    // between the success and failure pages.
    products::pref::general::setPluginKeyValidated (true);
    report (showResults);
    repaint();
}

void WzPageTestCamp::animate()
{
    // Only a running test counts ticks. In any other state a tick just repaints, so it cannot turn
    // a success into a failure.
    if (testState == testing)
    {
        // The first tick only raises steps from 0 to 1, and the key is sent on the second, which
        // gives the strip a tick to appear. Were numSteps 5, tick 2 would send the key and tick 6
        // would end the test as failed, four ticks later.
        if (steps == 1)
            ActionTestPluginKey().applyAndSend();

        ++steps;

        if (steps > numSteps)
        {
            // Steps went one past the end to detect the time-out; putting it back keeps the count
            // within the dots that are drawn.
            steps = numSteps;
            stopAnimation();
            testState = failed;
            repaint();
            report (showResults);
            return;
        }
    }

    repaint();
}

void WzPageTestCamp::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF6D6D6D));
    gui::drawRoundedRectangle (g, getLocalBounds().toFloat(), 5.0f, 3.0f, true, true, true, true);

    g.setColour (juce::Colours::black);
    gui::setFont (g, bodyFontStyle);
    g.drawText (statusText, 20, 10, 250, 20, juce::Justification::bottomLeft, false);

    constexpr int dotSize = 13;
    const juce::Rectangle<int> stepRow { 290, 30, 110, 30 };
    // Spreads the dots with equal gaps before, between and after them. Five dots, for example,
    // would give (110 - 65) / 6 = 7 pixels, with the division's remainder left at the right end.
    // The row's y comes to 30 + 17 / 2 = 38.
    const auto gap = (stepRow.getWidth() - numSteps * dotSize) / (numSteps + 1);
    const auto y = stepRow.getY() + (stepRow.getHeight() - dotSize) / 2;

    for (auto i = 0; i < numSteps; ++i)
    {
        const auto x = stepRow.getX() + gap + i * (dotSize + gap);
        const auto dot = juce::Rectangle<int> (x, y, dotSize, dotSize).toFloat();

        g.setColour (juce::Colour (0xFF9D9D9C));
        g.drawEllipse (dot, 2.0f);
        g.setColour (juce::Colour (0xFF666666));
        g.fillEllipse (dot);

        // Each dot is first drawn grey; the ones already reached get a coloured disc of 11 pixels
        // on top, leaving a one-pixel rim of the 13-pixel dot, and a white point as a highlight.
        if (i < steps)
        {
            g.setColour (stepColour);
            g.fillEllipse (juce::Rectangle<int> (x + 1, y + 1, 11, 11).toFloat());
            g.setColour (juce::Colours::white);
            g.fillEllipse (juce::Rectangle<int> (x + 3, y + 3, 1, 1).toFloat());
        }
    }
}

void WzPageTestCamp::resized()
{
    tryAgainButton.setBounds (290, 60, 110, 30);
    // Placed from the right and bottom edges: in a 600 x 100 strip it lies at 520, 60, level with
    // the other button.
    closeButton.setBounds (getWidth() - 80, getHeight() - 40, 70, 30);
}

//==============================================================================
const juce::String WzPageTestResults::supportAddress { "https://www.quorvane.com/support" };

WzPageTestResults::WzPageTestResults (Listener& pageListener)
    : WizardPage (pageListener)
    , successImage (loadImage (TslBinaryData::WizardSuccess_png, TslBinaryData::WizardSuccess_pngSize))
    , failureImage (loadImage (TslBinaryData::WizardFailure_png, TslBinaryData::WizardFailure_pngSize))
{
    goBackButton.onClick = [this] { report (goBack); };
    // Offered after a failure too, and the window marks the wizard as finished in both cases.
    finishButton.onClick = [this] { report (finish); };
    addAndMakeVisible (goBackButton);
    addAndMakeVisible (finishButton);
    setSize (pageWidth, pageHeight);
}

juce::String WzPageTestResults::getTitle() const
{
    // Whatever is not success reads as a failure, here as in the body text and the picture.
    return resultState == success ? "Success!" : "Could not connect TSL to Sibelius";
}

juce::String WzPageTestResults::getBodyText() const
{
    if (resultState == success)
        return "TSL has connected to Sibelius successfully.\n\nThe plugin key is working. You are ready to start using TSL.\n\n"
               "Press the 'Finish' button to close this window.";

    return "TSL tried to connect with the Sibelius application but did not receive a reply. Please check the following:\n\n"
           "1) The plugin key indicated in TSL should be the same you chose in Sibelius > Preferences > Keyboard shortcuts\n\n"
           "2) For more information, please consult the How to install Guide\n   or visit "
           + supportAddress;
}

void WzPageTestResults::paint (juce::Graphics& g)
{
    // The result state alone picks the image, title style and texts, so the window has to set it
    // before this page is painted.
    const auto succeededTest = resultState == success;
    g.drawImageAt (succeededTest ? successImage : failureImage, 28, 10);
    drawTitle (g, getTitle(), succeededTest ? bigTitleFontStyle : titleFontStyle, { 98, 20, 434, 40 }, true);
    drawBody (g, getBodyText(), bodyFontStyle, bodyArea);
}

void WzPageTestResults::resized()
{
    goBackButton.setBounds (28, 330, 100, 40);
    finishButton.setBounds (472, 330, 100, 40);
}

} // namespace products
