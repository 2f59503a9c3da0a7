#pragma once

#include "products/Product.h"
#include "tools/splitwave/SpwFileConverter.h"
#include "tools/splitwave/SpwGadget.h"
#include "tools/splitwave/SpwState.h"

#include <memory>

// Splitwave exports stems: named groups of staves that Sibelius renders to one audio file
// each. The host plug-in marks the selected staves as a stem, renders the ticked stems and
// reports each one's progress; the tool rewrites a rendered file in the chosen format when
// the host wrote another. The stem list lives in the score; the audio options in
// "Splitwave.xml".
class Splitwave final : public products::Product
{
public:
    Splitwave();
    ~Splitwave() override;

    juce::String getCode() const override { return "SPW"; }
    juce::String getId() const override { return "Splitwave"; }
    juce::String getName() const override { return "Splitwave"; }

    juce::String getHostPluginSource() const override;

    // "USER_TRIGGER" (payload: the default export folder, "|", the stored score state) and
    // "STEM_EXPORT_STATUS" (payload: {"stemId", "status", "file"}); others are ignored.
    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Replaces the panel by a new one bound to this product and shows it.
    void createAndShowGadget();

    // The panel's requests.
    void addStemFromSelection();
    void removeStem (int stemId);
    void exportStems();
    // The panel's close button: saves the options, stores the score state in the score and
    // lets the panel go.
    void closeGadget();

    SpwGadget* getGadget() const noexcept { return gadget.get(); }
    SpwState& getOptions() noexcept { return options; }
    SpwScoreState& getScoreState() noexcept { return scoreState; }

    // Waits until the rewrites of exported files that were asked for are done; false on
    // time-out.
    bool waitForFileConversions (int timeoutMs);

    static constexpr const char* stateFileName = "Splitwave.xml";
    static constexpr const char* noStavesSelectedMessage = "Please select one or more staves from the score first.";

private:
    void loadScoreState (const juce::String& payload);
    void storeScoreState();
    void handleExportStatus (const juce::String& payload);
    // Rewrites the file in the chosen format on the worker thread when the format asks
    // for it.
    void convertExportedFile (const juce::File& file, const juce::String& audioFormat);

    void onStemAdded (const juce::var& reply);
    void onStemRemoved (const juce::var& reply);

    SpwState options;
    SpwScoreState scoreState;
    std::unique_ptr<SpwGadget> gadget;
    // A closed panel, hidden and waiting to be deleted once its click has returned.
    std::unique_ptr<SpwGadget> closedGadget;
    spw::FileConverter converter;
};
