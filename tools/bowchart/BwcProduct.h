#pragma once

#include "products/Product.h"
#include "tools/bowchart/BwcActions.h"
#include "tools/bowchart/BwcGadget.h"
#include "tools/bowchart/BwcState.h"

#include <memory>

// Bowchart: cello chord diagrams. The panel edits a fingering kept in the state tree, keeps
// fingerings in a library, and "Insert Diagram" sends the fingering drawn as SVG to the
// tool's host plug-in, which places it at the selection.
class BwcProduct final : public products::Product
{
public:
    BwcProduct();
    ~BwcProduct() override;

    juce::String getCode() const override { return "BWC"; }
    juce::String getId() const override { return "Bowchart"; }
    juce::String getName() const override { return "Bowchart Tool"; }
    juce::String getHostPluginSource() const override;

    // "USER_TRIGGER" (any payload) opens a fresh panel; other methods are ignored.
    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Replaces the current panel by a new one at the kept place and shows it.
    void createAndShowGadget();
    // Sends the current fingering, the diagram size and the SVG document to the host.
    void sendInsertDiagram();

    BwcGadget* getGadget() const noexcept { return gadget.get(); }
    const BwcState& getState() const noexcept { return state; }
    const BwcLibraryState& getLibrary() const noexcept { return *library; }

    static inline const juce::String stateFileName { "state.xml" };
    static inline const juce::String libraryFileName { "library.xml" };

private:
    void saveFiles() const;

    BwcState state;
    std::unique_ptr<BwcLibraryState> library;
    std::unique_ptr<BwcGadget> gadget;
    BwcActionInsertDiagram insertAction;
};
