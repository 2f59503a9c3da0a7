#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
// JUCE reports a failed jassert through the logger (JUCE_LOG_ASSERTIONS); every such
// report fails the running test instead of scrolling past.
class AssertionFailingLogger final : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
    }
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleMock (&argc, argv);
    AssertionFailingLogger logger;
    juce::Logger::setCurrentLogger (&logger);
    const auto result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
