/*
 * Keeps UI state as text values, one map per owner, and writes them to a file in INI form. A
 * keeper finds its map in the store by its key: keep hands the map to saveUiState, restore hands
 * it to loadUiState, and the typed helpers convert single values. keep itself writes no file; that
 * is left to UiStateStore::save.
 */
#include "model/settings/UiStateStore.h"

#include "model/utils/TextFiles.h"

#include <array>
#include <charconv>
#include <memory>
#include <mutex>

namespace model
{

namespace
{
std::recursive_mutex instanceMutex;
std::unique_ptr<UiStateStore> instance;
bool creating = false;
} // namespace

UiStateStore::UiStateStore() = default;

UiStateStore* UiStateStore::getInstance()
{
    std::scoped_lock lock (instanceMutex);

    // After deleteInstance the next call makes a fresh store. The creating flag makes a call
    // nested in the creation yield null.
    if (instance == nullptr && ! creating)
    {
        creating = true;
        instance = std::make_unique<UiStateStore>();
        creating = false;
    }

    return instance.get();
}

void UiStateStore::deleteInstance()
{
    std::unique_ptr<UiStateStore> deleted;
    // Taken after deleted is declared, so the lock is released before the store is destroyed.
    std::scoped_lock lock (instanceMutex);
    deleted = std::move (instance);
}

juce::String UiStateStore::toText() const
{
    juce::String text;

    for (const auto& [owner, values] : states)
    {
        text << "\r\n[" << owner << "]\r\n";
        for (const auto& [name, value] : values)
            text << name << "=" << value << "\r\n";
    }

    return text;
}

bool UiStateStore::save()
{
    return utils::replaceFileWithText (file.getFile(), toText(), utils::settingsFileOptions);
}

UiStateKeeper::UiStateKeeper (juce::String ownerKey)
    : key (std::move (ownerKey))
{
}

void UiStateKeeper::loadUiState (ValueMap&) {}

void UiStateKeeper::saveUiState (ValueMap&) {}

UiStateKeeper::ValueMap& UiStateKeeper::getUiState()
{
    // The store must be obtainable here, so this must not run while the store is being created.
    return UiStateStore::getInstance()->getState (key);
}

void UiStateKeeper::keep()
{
    saveUiState (getUiState());
}

void UiStateKeeper::restore()
{
    loadUiState (getUiState());
}

namespace
{
// A null result tells a missing name from an empty value; the pointer refers into the map.
const juce::String* find (const UiStateKeeper::ValueMap& values, const juce::String& name)
{
    const auto it = values.find (name);
    return it != values.end() ? &it->second : nullptr;
}
} // namespace

std::optional<bool> UiStateKeeper::readBool (const ValueMap& values, const juce::String& name)
{
    // Text other than "true" in any letter case, "1" included, gives false; a missing name gives
    // nullopt.
    if (const auto* text = find (values, name))
        return text->toLowerCase() == "true";
    return std::nullopt;
}

void UiStateKeeper::writeBool (ValueMap& values, const juce::String& name, bool value)
{
    values[name] = value ? "true" : "false";
}

// Text without a leading number gives 0, not nullopt.
std::optional<int> UiStateKeeper::readInt (const ValueMap& values, const juce::String& name)
{
    // Not String::getIntValue: on Linux that is atoi, which also takes a "+" sign.
    if (const auto* text = find (values, name))
        return juce::CharacterFunctions::getIntValue<int> (text->getCharPointer());
    return std::nullopt;
}

void UiStateKeeper::writeInt (ValueMap& values, const juce::String& name, int value)
{
    values[name] = juce::String (value);
}

std::optional<float> UiStateKeeper::readFloat (const ValueMap& values, const juce::String& name)
{
    if (const auto* text = find (values, name))
        return text->getFloatValue();
    return std::nullopt;
}

void UiStateKeeper::writeFloat (ValueMap& values, const juce::String& name, float value)
{
    std::array<char, 32> buffer {};
    // Keeps six significant digits: 0.1f gives "0.1" and 1234567 gives "1.23457e+06". to_chars
    // writes no terminating null, so the length below comes from the end pointer.
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    values[name] = juce::String (buffer.data(), static_cast<size_t> (result.ptr - buffer.data()));
}

} // namespace model
