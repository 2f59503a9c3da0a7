/*
 * Cursor ids are turned into mouse cursors set on a component, and the tests check the result
 * through the component, the picture behind an id and a count of image decodes. Ids 0 and 8 give
 * standard JUCE cursors, the ids in the picture table give image cursors, and other ids leave the
 * component as it was. The singleton and JUCE's image cache outlive a single test, so decodes are
 * compared with a count taken at the start of a test, not with fixed totals.
 */
#include "support/GuiTestSupport.h"

#include "gui/Cursors.h"

#include <climits>

namespace
{
using CursorsTest = tsl::test::GuiTest;

struct PictureCase
{
    int id;
    int width;
    int height;
    int hotSpotX;
    int hotSpotY;
};

// Ids 0 and 8 are left out because they have no picture. The size comes before the hot spot, and
// id 2 is one pixel taller than the rest.
constexpr PictureCase pictureTable[] {
    { 1, 30, 30, 15, 15 },
    { 2, 30, 31, 15, 15 },
    { 3, 30, 30, 15, 15 },
    { 4, 30, 30, 4, 28 },
    { 5, 30, 30, 5, 25 },
    { 6, 30, 30, 14, 25 },
    { 7, 30, 30, 15, 15 },
    { 9, 30, 30, 4, 28 },
    { 10, 30, 30, 4, 28 },
    { 11, 30, 30, 4, 28 },
};

// Whether anything is drawn within one pixel of (x, y).
bool isDrawnNear (const juce::Image& image, int x, int y)
{
    // The one-pixel margin allows a hot spot just beside the drawn tip. For (4, 28) it looks at
    // columns 3 to 5 and rows 27 to 29.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.getPixelAt (x + dx, y + dy).getAlpha() > 0)
                return true;

    return false;
}
} // namespace

TEST_F (CursorsTest, TheInstanceIsMadeOnceAndKept)
{
    auto* cursors = gui::Cursors::getInstance();
    ASSERT_NE (cursors, nullptr);
    EXPECT_EQ (gui::Cursors::getInstance(), cursors);
}

TEST (CursorsDeathTest, NoInstanceIsMadeAfterDeletion)
{
    // The statement runs in a child process, so deleting the singleton there does not take it from
    // the other tests. The exit code carries the answer: 0 when no new instance was made.
    EXPECT_EXIT (
        {
            gui::Cursors::getInstance();
            gui::Cursors::deleteInstance();
            std::_Exit (gui::Cursors::getInstance() == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST_F (CursorsTest, IdsOutsideTheTableChangeNothing)
{
    juce::Component component;
    component.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    const auto before = component.getMouseCursor();
    const auto decodes = gui::Cursors::getImageDecodeCount();

    for (const auto id : { -1, 12, 13, 100, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE ("id " + juce::String (id));
        gui::Cursors::getInstance()->setCursor (&component, id);
        EXPECT_TRUE (component.getMouseCursor() == before);
    }

    EXPECT_EQ (gui::Cursors::getImageDecodeCount(), decodes);
    // A null component with a valid id must be accepted; the call passes by returning.
    gui::Cursors::getInstance()->setCursor (nullptr, 4);
}

TEST_F (CursorsTest, IdsZeroAndEightAreJuceCursors)
{
    juce::Component component;
    auto* cursors = gui::Cursors::getInstance();

    cursors->setCursor (&component, 8);
    EXPECT_TRUE (component.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    cursors->setCursor (&component, 0);
    EXPECT_TRUE (component.getMouseCursor() == juce::MouseCursor::NormalCursor);
}

TEST_F (CursorsTest, EveryImageCursorHasItsPictureAndHotSpot)
{
    juce::Component component;

    for (const auto& c : pictureTable)
    {
        SCOPED_TRACE ("id " + juce::String (c.id));
        const auto picture = gui::Cursors::getPicture (c.id);
        ASSERT_TRUE (picture.image.isValid());
        EXPECT_EQ (picture.image.getWidth(), c.width);
        EXPECT_EQ (picture.image.getHeight(), c.height);
        EXPECT_EQ (picture.hotSpot, juce::Point<int> (c.hotSpotX, c.hotSpotY));
        EXPECT_TRUE (isDrawnNear (picture.image, c.hotSpotX, c.hotSpotY)) << "the hot spot is off the picture";

        // Back to the normal cursor first, or the image cursor from the previous row would satisfy
        // the check below.
        component.setMouseCursor (juce::MouseCursor::NormalCursor);
        gui::Cursors::getInstance()->setCursor (&component, c.id);
        EXPECT_TRUE (component.getMouseCursor() != juce::MouseCursor::NormalCursor);
    }

    for (const auto id : { 0, 8, -1, 12 })
        EXPECT_FALSE (gui::Cursors::getPicture (id).image.isValid()) << "id " << id;
}

TEST_F (CursorsTest, APictureIsDecodedOnceWhileTheCacheKeepsIt)
{
    // Earlier tests may have left pictures in the cache; dropping the unused ones makes the first
    // use below decode again.
    juce::ImageCache::releaseUnusedImages();
    juce::Component component;
    auto* cursors = gui::Cursors::getInstance();
    const auto start = gui::Cursors::getImageDecodeCount();

    cursors->setCursor (&component, 4);
    cursors->setCursor (&component, 4);
    EXPECT_EQ (gui::Cursors::getImageDecodeCount() - start, 1);

    cursors->setCursor (&component, 6);
    cursors->setCursor (&component, 4);
    // Of the four calls so far, the first for 4 and the first for 6 decoded; going back to 4 found
    // its picture in the cache.
    EXPECT_EQ (gui::Cursors::getImageDecodeCount() - start, 2) << "each picture is decoded on its own, once";

    // Once nothing holds the pictures and the cache lets them go, they are decoded again.
    component.setMouseCursor (juce::MouseCursor::NormalCursor);
    juce::ImageCache::releaseUnusedImages();
    cursors->setCursor (&component, 4);
    EXPECT_EQ (gui::Cursors::getImageDecodeCount() - start, 3);
}
