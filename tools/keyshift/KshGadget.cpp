/*
 * Builds Keyshift's panel, whose controls work together through one shared state tree instead of
 * calling each other. A press writes a property, the tree notifies its listeners, and these
 * repaint or enable whatever depends on it. Transposing is passed to the product, while setting a
 * signature and playing send a KshActionApply from here. The panel's position is written to the
 * same tree, so it outlives the panel.
 */
#include "tools/keyshift/KshGadget.h"

#include "gui/Drawing.h"
#include "gui/Fonts.h"
#include "tools/keyshift/KshActionApply.h"
#include "tools/keyshift/KshIdentifiers.h"
#include "tools/keyshift/KshKeyKnobIdentifiers.h"

namespace
{
// Row i of the table dresses button i, so moving a row moves its button. getButton and refresh
// rely on the same pairing.
struct QualityLook
{
    int quality;
    const char* text;
    juce::uint32 onColour;
};

// From the top.
constexpr QualityLook qualityLooks[KshIntervalTypeWidget::buttonCount] = {
    { music::Interval::augmented, "Aug", 0xff00aeef },
    { music::Interval::major, "Maj", 0xff00aeef },
    { music::Interval::perfect, "Perfect", 0xff8cc63f },
    { music::Interval::minor, "min", 0xff00aeef },
    { music::Interval::diminished, "Dim", 0xff00aeef },
};

// Whether a quality may be chosen for the degree. The host reads its code for Dim as minor
// on the imperfect degrees, so Dim is offered on the perfect ones only.
bool fitsDegree (int quality, int degree)
{
    const auto perfectClass = music::isPerfectClassDegree (degree);

    switch (quality)
    {
        case music::Interval::perfect:
        case music::Interval::diminished:
            return perfectClass;
        case music::Interval::major:
        case music::Interval::minor:
            return !perfectClass;
        // Augmented ends up here and fits both classes: a fifth offers Aug, Perfect and Dim, a
        // third offers Aug, Maj and min.
        default:
            return true;
    }
}

juce::Image drawTitle()
{
    // The image starts fully transparent, so only the letters cover the plate when the title is
    // drawn on it.
    juce::Image image (juce::Image::ARGB, KshGadgetBody::titleWidth, KshGadgetBody::titleHeight, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xfffefefe));
    g.setFont (gui::getFont (6).withHeight (28.0f));
    g.drawFittedText ("Keyshift", 0, 0, KshGadgetBody::titleWidth, KshGadgetBody::titleHeight,
                      juce::Justification::centredLeft, 1, 0.7f);
    return image;
}
} // namespace

//==============================================================================
KshIntervalTypeWidget::KshIntervalTypeWidget (juce::ValueTree stateTree)
    : state (std::move (stateTree))
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& button = buttons[i];
        const auto& look = qualityLooks[i];
        button.setText (look.text);
        button.setOnColour (juce::Colour (look.onColour));
        button.setCornerSize (4.0f);
        const auto top = i == 0;
        const auto bottom = i == buttons.size() - 1;
        // Only the outer corners of the first and last button are rounded, so the stack reads as
        // one column.
        button.setCorners (top, top, bottom, bottom);
        button.onPress = [this, quality = look.quality]
        { press (quality); };
        addAndMakeVisible (button);
    }

    // The listener hears later changes only, so the buttons take the current state here.
    refresh();
    state.getTree().addListener (this);
}

KshIntervalTypeWidget::~KshIntervalTypeWidget()
{
    state.getTree().removeListener (this);
}

// Finds the button by its row in the table; null for a quality that has no row.
products::GadgetButton* KshIntervalTypeWidget::getButton (int quality) noexcept
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (qualityLooks[i].quality == quality)
            return &buttons[i];
    return nullptr;
}

void KshIntervalTypeWidget::resized()
{
    // Whole pixels only: a height of 75 gives five buttons of 15, and a height of 78 gives the
    // same with 3 pixels left over at the bottom.
    const auto height = getHeight() / buttonCount;
    for (int i = 0; i < buttonCount; ++i)
        getButtonAt (i).setBounds (0, i * height, getWidth(), height);
}

void KshIntervalTypeWidget::refresh()
{
    const auto interval = state.getSelectedInterval();

    // A quality needs a degree to belong to, so without a selected interval, or in key mode, no
    // button can be pressed. Only the enabled state is set here; the on state is written in the
    // other branch.
    if (state.getTransposingMode() != KshState::intervalMode || !interval.has_value())
    {
        for (auto& button : buttons)
            button.setEnabled (false);
    }
    else
    {
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            buttons[i].setEnabled (fitsDegree (qualityLooks[i].quality, interval->getDegree()));
            buttons[i].setOn (qualityLooks[i].quality == interval->getQuality());
        }
    }

    repaint();
}

// Keeps the degree of the selected interval, and with it the direction, and replaces the quality:
// min on Maj3 gives min3. No button is lit here; storing the interval changes the tree, and the
// listener's refresh does that.
void KshIntervalTypeWidget::press (int quality)
{
    const auto selected = state.getSelectedInterval();
    // A quality alone makes no interval, so nothing is stored.
    if (!selected.has_value())
        return;

    music::Interval interval (selected->getDegree());
    interval.setQuality (quality);
    state.setSelectedInterval (interval);
    state.setLastPressedInterval (interval);
}

void KshIntervalTypeWidget::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ksh::ids::selectedInterval || property == ksh::ids::transposingMode)
        refresh();
}

//==============================================================================
KshBtnTransposeWrittenSignatures::KshBtnTransposeWrittenSignatures (juce::ValueTree stateTree)
    : state (std::move (stateTree))
{
    state.getTree().addListener (this);
}

KshBtnTransposeWrittenSignatures::~KshBtnTransposeWrittenSignatures()
{
    state.getTree().removeListener (this);
}

void KshBtnTransposeWrittenSignatures::paint (juce::Graphics& g)
{
    const auto on = state.getTransposeWrittenSignatures();
    // Half a pixel in on each side, so that the outline, one pixel wide, is not cut off at the
    // edge of the component.
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (on ? juce::Colour (onColour) : juce::Colour (0xff666666));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colour (0xff111111));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
    g.setColour (on ? juce::Colour (0xdd000000) : juce::Colour (0xffcccccc));
    gui::setFont (g, 15);
    g.drawText ("Key Sig", getLocalBounds(), juce::Justification::centred, true);
}

void KshBtnTransposeWrittenSignatures::mouseDown (const juce::MouseEvent&)
{
    // Only the state is switched; the repaint comes from the listener, which also covers changes
    // made elsewhere.
    state.setTransposeWrittenSignatures (!state.getTransposeWrittenSignatures());
}

void KshBtnTransposeWrittenSignatures::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ksh::ids::transposeWrittenSignatures)
        repaint();
}

//==============================================================================
KshGadgetBody::KshGadgetBody (products::IGadget& owner, IKeyshift& product, juce::ValueTree stateTree)
    : products::GadgetBody (owner)
    , state (stateTree)
    , knob (product, stateTree)
    , writtenSignatures (stateTree)
    , intervalTypes (stateTree)
    , title (getTitleImage())
{
    setSignature.setText ("Set Signature");
    setSignature.onClick = [this]
    { insertSignature(); };

    transpose.setText ("Transpose");
    // The product is held by reference and must outlive the panel.
    transpose.onClick = [&product]
    { product.transposeMusic(); };

    playButton.setText ("Play");
    playButton.onClick = [this]
    { play(); };

    minor.setText ("m");
    minor.setOnColour (juce::Colour (0xfffbb03b));
    // The button has two positions and the property two key types, so this pair of functions
    // translates: on is minor, off is major.
    minor.attach (
        stateTree, ksh::ids::knobKeyType,
        [] (juce::ValueTree& tree, const juce::Identifier&, bool on)
        { KshState (tree).setKnobKeyType (on ? KshState::minorKeys : KshState::majorKeys); },
        [] (const juce::ValueTree& tree, const juce::Identifier&)
        { return KshState (tree).getKnobKeyType() == KshState::minorKeys; });

    byInterval.setText ("By Int.");
    byInterval.setOnColour (juce::Colour (0xff00aeef));
    byInterval.attach (
        stateTree, ksh::ids::transposingMode,
        [] (juce::ValueTree& tree, const juce::Identifier&, bool on)
        {
            KshState toggled (tree);
            // The old interval goes before the mode changes, so that listeners told of interval
            // mode find none selected and the quality buttons stay disabled until one is chosen.
            // Switching back to key mode leaves the interval in the state.
            if (on)
                toggled.removeSelectedInterval();
            toggled.setTransposingMode (on ? KshState::intervalMode : KshState::keyMode);
        },
        [] (const juce::ValueTree& tree, const juce::Identifier&)
        { return KshState (tree).getTransposingMode() == KshState::intervalMode; });

    autoPlay.setText ("Auto");
    autoPlay.attach (stateTree, ksh::ids::autoPlay);

    // "Key Sig" and "Auto" are laid out with the rest but stay off the panel.
    for (auto* control : std::initializer_list<juce::Component*> { &knob, &minor, &setSignature, &transpose, &byInterval,
                                                                   &intervalTypes, &playButton })
        addAndMakeVisible (*control);

    // Sets the button for a mode that was already in the state; later changes arrive through the
    // listener.
    enableMinorButton();
    state.getTree().addListener (this);
}

KshGadgetBody::~KshGadgetBody()
{
    state.getTree().removeListener (this);
}

juce::Image KshGadgetBody::getTitleImage()
{
    return gui::cachedPicture ("Keyshift/title", [] { return drawTitle(); });
}

void KshGadgetBody::insertSignature()
{
    KshActionApply (state, KshActionApply::insertSignature).perform();
}

void KshGadgetBody::play()
{
    KshActionApply (state, KshActionApply::play).perform();
}

// The key type is sent in key mode only, so "m" would have no effect on a request by interval.
void KshGadgetBody::enableMinorButton()
{
    minor.setEnabled (state.getTransposingMode() == KshState::keyMode);
}

void KshGadgetBody::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ksh::ids::transposingMode)
        enableMinorButton();
}

void KshGadgetBody::resized()
{
    // For a panel taller than 26 pixels this is the height less 10, and the right edge below is
    // likewise the width less 10; 200 by 300 gives right 190 and bottom 290. The inner limits keep
    // the edges from turning negative on a panel that has no size yet.
    const auto bottom = std::max (std::max (getHeight() - 6, 0) - 20, 0) + 16;
    const auto right = std::max (getWidth() - 20, 0) + 10;
    const auto column = right - 50;

    knob.setBounds (10, 56, 160, 160);
    // Lies over the knob's top left corner. It is added after the knob, which puts it in front and
    // lets it take the clicks there.
    minor.setBounds (knob.getX(), knob.getY(), 30, 20);
    setSignature.setBounds (10, bottom - 40, 90, 40);
    transpose.setBounds (right - 90, bottom - 40, 90, 40);
    byInterval.setBounds (column, 60, 50, 20);
    intervalTypes.setBounds (column, 100, 50, 75);
    playButton.setBounds (column, 190, 50, 20);
    writtenSignatures.setBounds (column, bottom - 110, 50, 20);
    autoPlay.setBounds (column, bottom - 70, 50, 20);
}

void KshGadgetBody::paintContent (juce::Graphics& g)
{
    // The plate's paint leaves a translucent colour behind; the title is drawn opaque.
    g.setOpacity (1.0f);
    g.drawImageAt (title, 10, 23);

    // Each label keeps to its half of the strip, squeezed when the substitute face is wider
    // than the one the panel was laid out for.
    g.setColour (juce::Colour (textColour));
    g.setFont (gui::getFont (7).withHeight (18.0f));
    auto strip = juce::Rectangle<int> (10, 221, getWidth() - 20, 20);
    // Leaves a gap of 8 pixels between the labels: a panel 200 wide has a strip of 180, two halves
    // of 86 and 8 in the middle. An odd width makes the gap one pixel wider.
    const auto half = strip.getWidth() / 2 - 4;
    g.drawFittedText ("KEY SIGNATURE", strip.removeFromLeft (half), juce::Justification::centredLeft, 1, 0.5f);
    g.drawFittedText ("TRANSPOSE", strip.removeFromRight (half), juce::Justification::centredRight, 1, 0.5f);
}

//==============================================================================
KshGadget::KshGadget (IKeyshift& product, juce::ValueTree stateTree)
    : state (stateTree)
    , body (*this, product, stateTree)
{
    setBody (&body);
    setSize (getTotalWidth(), getTotalHeight());
}

KshGadget::~KshGadget()
{
    // The body is a member and is destroyed before the base class, which must not be left pointing
    // at it.
    setBody (nullptr);
}

// Writes each new position to the state, including the one given when the panel is first placed.
// Keyshift::showGadget reads it for the next panel, and the state file carries it to the next run.
void KshGadget::moved()
{
    products::Gadget::moved();

    auto place = state.asGadgetState();
    place.setX (getX());
    place.setY (getY());
}
