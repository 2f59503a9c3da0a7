#pragma once

#include "products/gadget/Gadget.h"
#include "products/gadget/GadgetBody.h"
#include "products/gadget/GadgetButton.h"
#include "tools/keyshift/KshKnob.h"

#include <array>

// The column of interval-quality toggles: "Aug", "Maj", "Perfect", "min", "Dim" from the top.
// In interval mode with an interval chosen, the qualities that fit its degree are enabled
// and the interval's own is on; a press gives the interval that quality. In key mode, or
// without an interval, all five are disabled and keep their look.
class KshIntervalTypeWidget final : public juce::Component,
                                    private juce::ValueTree::Listener
{
public:
    explicit KshIntervalTypeWidget (juce::ValueTree state);
    ~KshIntervalTypeWidget() override;

    static constexpr int buttonCount = 5;

    // The button of an Interval::Quality; null for any other value.
    products::GadgetButton* getButton (int quality) noexcept;
    products::GadgetButton& getButtonAt (int index) noexcept { return buttons[static_cast<size_t> (index)]; }

    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
    void refresh();
    void press (int quality);

    KshState state;
    std::array<products::GadgetButton, buttonCount> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KshIntervalTypeWidget)
};

// A toggle for "transposeWrittenSignatures" labelled "Key Sig". The panel builds and places it
// but never shows it.
class KshBtnTransposeWrittenSignatures final : public juce::Component,
                                               private juce::ValueTree::Listener
{
public:
    explicit KshBtnTransposeWrittenSignatures (juce::ValueTree state);
    ~KshBtnTransposeWrittenSignatures() override;

    static constexpr juce::uint32 onColour = 0xfff9d023;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

    KshState state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KshBtnTransposeWrittenSignatures)
};

// The body of Keyshift's panel: the title, the key knob with its "m" toggle, the mode toggle
// "By Int.", the interval qualities, "Play", and the two request buttons under their labels.
class KshGadgetBody final : public products::GadgetBody,
                            private juce::ValueTree::Listener
{
public:
    KshGadgetBody (products::IGadget& panel, IKeyshift& product, juce::ValueTree state);
    ~KshGadgetBody() override;

    static constexpr juce::uint32 textColour = 0xff111111;
    static constexpr int titleWidth = 167;
    static constexpr int titleHeight = 35;

    // "KSH.Apply" with "InsertSignature" or "Play", built on the body's state.
    void insertSignature();
    void play();

    KshKnob& getKnob() noexcept { return knob; }
    products::GadgetButton& getSetSignatureButton() noexcept { return setSignature; }
    products::GadgetButton& getMinorButton() noexcept { return minor; }
    products::GadgetButton& getTransposeButton() noexcept { return transpose; }
    products::GadgetButton& getPlayButton() noexcept { return playButton; }
    products::GadgetButton& getAutoButton() noexcept { return autoPlay; }
    products::GadgetButton& getByIntervalButton() noexcept { return byInterval; }
    KshBtnTransposeWrittenSignatures& getWrittenSignaturesToggle() noexcept { return writtenSignatures; }
    KshIntervalTypeWidget& getIntervalTypes() noexcept { return intervalTypes; }

    // White lettering of the tool's name on a transparent ground, drawn once per run.
    static juce::Image getTitleImage();

    void resized() override;

protected:
    void paintContent (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
    void enableMinorButton();

    KshState state;
    KshKnob knob;
    products::GadgetButton setSignature;
    products::GadgetButton minor;
    products::GadgetButton transpose;
    products::GadgetButton playButton;
    products::GadgetButton autoPlay;
    products::GadgetButton byInterval;
    KshBtnTransposeWrittenSignatures writtenSignatures;
    KshIntervalTypeWidget intervalTypes;
    juce::Image title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KshGadgetBody)
};

// Keyshift's floating panel: an orange body of 240 x 296 under the 30-pixel band of the
// older panel base. Wherever it is moved, it writes its place into the state.
class KshGadget final : public products::Gadget
{
public:
    static constexpr juce::uint32 accentColour = 0xfff7931e;
    static constexpr juce::uint32 shadeColour = 0xfff15a24;

    KshGadget (IKeyshift& product, juce::ValueTree state);
    ~KshGadget() override;

    KshGadgetBody& getBody() noexcept { return body; }

    juce::Colour getAccentColour() const override { return juce::Colour (accentColour); }
    juce::Colour getShadeColour() const override { return juce::Colour (shadeColour); }
    int getDefaultHeight() const override { return 296; }
    int getDefaultWidth() const override { return 240; }

    void moved() override;

private:
    KshState state;
    KshGadgetBody body;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KshGadget)
};
