#pragma once

#include "products/Product.h"
#include "tools/cedarwind/CdwActions.h"
#include "tools/cedarwind/CdwFingering.h"
#include "tools/cedarwind/CdwGadget.h"
#include "tools/cedarwind/CdwState.h"

#include <memory>

// Cedarwind writes fingering charts for six-hole and five-hole flutes: one fingering built on
// the panel's diagram ("Insert"), or one for every selected note, looked up in the current
// preset ("Auto"). The state lives in "Cedarwind.xml", the chosen preset in "preferences.xml".
class Cedarwind final : public products::Product
{
public:
    Cedarwind();
    ~Cedarwind() override;

    juce::String getCode() const override { return "CDW"; }
    juce::String getId() const override { return "Cedarwind"; }
    juce::String getName() const override { return "Cedarwind Tool"; }
    juce::String getHostPluginSource() const override;

    // "USER_TRIGGER" shows a fresh panel; any other method is ignored.
    void processHostMessageStr (juce::StringRef methodId, juce::StringRef payload) override;

    // Replaces the current panel by a new one at the kept place and shows it.
    void createAndShowGadget();

    // The panel's requests.
    void insertDiagram();
    void autoInsert();
    void selectDiagrams();

    // Gives every note object of an "autoInsert" reply whose "nameOct" the current preset
    // knows for the flute of the state its "fingering"; changes the reply in place.
    juce::var addFingeringsToNotes (juce::var notes);
    void sendAutoInsertApply (CdwFluteType::Value type, const juce::var& fingerings);

    CdwGadget* getGadget() const noexcept { return gadget.get(); }
    CdwState& getState() noexcept { return state; }
    CdwPreferences& getPreferences() noexcept { return preferences; }

    static inline const juce::String stateFileName { "Cedarwind.xml" };
    static inline const juce::String preferencesFileName { "preferences.xml" };

private:
    void onAutoInsertReply (const juce::var& reply);
    void saveFiles();
    void closeGadget();

    std::unique_ptr<CdwGadget> gadget;
    CdwState state;
    CdwPreferences preferences;
    CdwActionAutoInsert autoInsertAction;
    CdwActionAutoInsertApply autoInsertApplyAction;
    CdwActionSelectDiagrams selectDiagramsAction;
    std::unique_ptr<CdwFingeringLibrary> library;
    // A closed panel, hidden and waiting to be deleted once its click has returned.
    std::unique_ptr<CdwGadget> closedGadget;
};
