#pragma once

#include <juce_core/juce_core.h>

#include <exception>
#include <string>
#include <utility>

namespace model
{

// The program's exception: one message text. Readers of host text throw it; the operation
// that handles the host message catches it and abandons that update.
class Exception : public std::exception
{
public:
    explicit Exception (juce::String messageText)
        : message (std::move (messageText))
        , utf8 (message.toStdString())
    {
    }

    const juce::String& getMessage() const noexcept { return message; }

    const char* what() const noexcept override { return utf8.c_str(); }

private:
    juce::String message;
    std::string utf8;
};

} // namespace model
