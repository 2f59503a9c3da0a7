#pragma once

#include "products/gadget/Gadget2.h"
#include "products/gadget/GadgetButton.h"
#include "tools/bowchart/BwcState.h"

#include <functional>

// Bowchart's panel: a body without a head, holding the "Insert Diagram" button.
class BwcGadget final : public products::Gadget2
{
public:
    BwcGadget (BwcState state, BwcLibraryState library);
    ~BwcGadget() override;

    // The product's insertion; empty until set.
    std::function<void()> onInsertDiagram;

    products::GadgetButton& getInsertDiagramButton() noexcept { return insertDiagram; }

    static constexpr int bodyWidth = 410;
    static constexpr int bodyHeight = 600;

protected:
    void layoutBody() override;

private:
    BwcState state;
    BwcLibraryState library;
    products::GadgetButton insertDiagram;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BwcGadget)
};
