#pragma once

#include "products/IProduct.h"
#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"
#include "tools/cedarwind/CdwDiagramBuilder.h"
#include "tools/cedarwind/CdwPresetManager.h"
#include "tools/cedarwind/CdwState.h"

#include <functional>

// The switch between the five-hole and the six-hole flute.
class CdwFluteTypeWidget final : public juce::Component
{
public:
    explicit CdwFluteTypeWidget (CdwState state);

    products::GadgetButton& getFiveHoleButton() noexcept { return fiveHole; }
    products::GadgetButton& getSixHoleButton() noexcept { return sixHole; }

    void resized() override;

private:
    products::GadgetButton fiveHole;
    products::GadgetButton sixHole;
    CdwState state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CdwFluteTypeWidget)
};

// The extras drawer: narrows the Sibelius selection to its charts.
class CdwExtrasWidget final : public juce::Component
{
public:
    CdwExtrasWidget();

    std::function<void()> onSelectOnlyCharts;

    products::GadgetButton& getSelectOnlyChartsButton() noexcept { return selectOnlyCharts; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    products::GadgetButton selectOnlyCharts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CdwExtrasWidget)
};

// Cedarwind's panel: the flute-type switch in the head, the diagram with "Insert", "Auto",
// and two drawers on the right (presets, extras), one open at a time.
class CdwGadget final : public products::Gadget2
{
public:
    CdwGadget (products::IProduct& product, CdwState state, CdwPreferences preferences);
    ~CdwGadget() override;

    std::function<void()> onInsert;
    std::function<void()> onAuto;
    std::function<void()> onSelectCharts;

    void togglePresetsDrawer();
    void toggleExtrasDrawer();
    // Shuts and deletes the drawer window at once (the panel is going).
    void closeDrawers();

    CdwFluteTypeWidget& getFluteTypeWidget() noexcept { return fluteType; }
    CdwDiagBuilderContainer& getDiagramContainer() noexcept { return container; }
    cdw::PresetManagerWidget& getPresetManager() noexcept { return presetManager; }
    CdwExtrasWidget& getExtrasWidget() noexcept { return extras; }
    products::GadgetButton& getAutoButton() noexcept { return autoButton; }
    products::GadgetButton& getPresetsButton() noexcept { return presetsButton; }
    products::GadgetButton& getExtrasButton() noexcept { return extrasButton; }

    static constexpr int extrasButtonSize = 15;
    static constexpr int presetsDrawerWidth = 240;
    static constexpr int extrasDrawerWidth = 140;

    // Our own pictures, shared through the image cache: the strip along the head's foot
    // (221 x 15) and the body's background (340 x 280).
    static juce::Image getHeadStripImage();
    static juce::Image getBodyImage();

protected:
    void paintHead (juce::Graphics& g) override;
    void layoutBody() override;

private:
    void toggleDrawerShowing (juce::Component& widget, int width);
    void openDrawer (juce::Component& widget, int width);

    products::IProduct& product;
    CdwState state;
    products::GadgetButton autoButton;
    CdwFluteTypeWidget fluteType;
    CdwDiagBuilderContainer container;
    cdw::PresetManagerWidget presetManager;
    CdwExtrasWidget extras;
    products::GadgetButton presetsButton;
    products::GadgetButton extrasButton;
    juce::Image headStrip;
    juce::Image bodyImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CdwGadget)
};
