#pragma once

#include "model/HitPoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace tracker::ruler
{

// The small window below a selected hit-point label: renames the hit point (Save or
// Return), asks the host to delete it, or closes (Cancel). A press anywhere else in the
// program dismisses it. Its label owns it.
class HitPointForm : public juce::Component
{
public:
    // The form edits whatever hit point the label holds at the time.
    explicit HitPointForm (const std::optional<model::HitPoint>& labelHitPoint);
    ~HitPointForm() override;

    static constexpr int preferredWidth = 200;
    static constexpr int preferredHeight = 100;

    // Cancel: the label is deselected and the form goes.
    std::function<void()> onClose;
    // A press outside the form: the form goes, the label stays selected.
    std::function<void()> onDismiss;

    void updateFromHitPoint();
    void save();
    void deleteHitPoint();

    // Stops answering the user at once (the form is about to go): hidden, deaf to presses
    // elsewhere, callbacks dropped.
    void close();
    bool isClosed() const noexcept { return closed; }

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    juce::String getTitle() const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    // Heard for every press in the program.
    void mouseDown (const juce::MouseEvent& event) override;

private:
    // A hit point that the host has not numbered yet cannot be changed there.
    bool canSendEdits() const;

    juce::TextEditor editor;
    juce::TextButton saveButton { "Save" };
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton deleteButton { "Delete" };
    const std::optional<model::HitPoint>& hitPoint;
    bool listening = false;
    bool closed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HitPointForm)
};

} // namespace tracker::ruler
