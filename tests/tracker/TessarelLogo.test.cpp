/*
 * Checks the logo bytes the editor hands out by decoding them as a PNG and sampling size and
 * transparency.
 */
#include "tracker/Tessarel.h"

#include "support/TempProgramTree.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

TEST (TessarelLogo, IsAPngOfTwoHundredByTwoHundredPixels)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TempProgramTree tree;
    Tessarel editor;

    const auto png = editor.getLogoPng();
    ASSERT_GT (png.getSize(), 0u);

    juce::PNGImageFormat format;
    // The stream reads png in place, so png has to outlive it.
    juce::MemoryInputStream stream (png, false);
    ASSERT_TRUE (format.canUnderstand (stream));
    // canUnderstand has already read from the stream, so decoding has to start again at byte 0.
    stream.setPosition (0);

    const auto image = format.decodeImage (stream);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 200);
    EXPECT_EQ (image.getHeight(), 200);
    // Transparent corners, an opaque middle.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 100).getAlpha(), 255);
}

} // namespace
} // namespace tsl::test
