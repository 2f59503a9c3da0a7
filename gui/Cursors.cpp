/*
 * Puts mouse cursors on components by id, taking them from JUCE's standard set or from pictures
 * embedded in the executable. setCursor sorts the ids: two go straight to JUCE, and the others
 * pass through getPicture, which looks in JUCE's image cache before it decodes. The table's order
 * is the id numbering, so an entry's place must not change. A lock guards the creation and
 * deletion of the single instance.
 */
#include "gui/Cursors.h"

#include <TslBinaryData.h>

#include <iterator>
#include <memory>

namespace gui
{
namespace
{
// The hot spot is the pixel of the picture that does the pointing, counted from its top left
// corner.
struct ImageCursor
{
    const char* data;
    int size;
    int hotSpotX;
    int hotSpotY;
};

// Indexed by cursor id; ids 0 and 8 are JUCE's own cursors and have no picture.
const ImageCursor imageCursors[] {
    { nullptr, 0, 0, 0 },
    { TslBinaryData::ArrowRightGrey_png, TslBinaryData::ArrowRightGrey_pngSize, 15, 15 },
    { TslBinaryData::ArrowLeftGrey_png, TslBinaryData::ArrowLeftGrey_pngSize, 15, 15 },
    { TslBinaryData::ArrowBoth_png, TslBinaryData::ArrowBoth_pngSize, 15, 15 },
    { TslBinaryData::PencilBlack_png, TslBinaryData::PencilBlack_pngSize, 4, 28 },
    { TslBinaryData::PencilEraser_png, TslBinaryData::PencilEraser_pngSize, 5, 25 },
    { TslBinaryData::Eraser_png, TslBinaryData::Eraser_pngSize, 14, 25 },
    { TslBinaryData::CrossHair_png, TslBinaryData::CrossHair_pngSize, 15, 15 },
    { nullptr, 0, 0, 0 },
    { TslBinaryData::PencilGhost_png, TslBinaryData::PencilGhost_pngSize, 4, 28 },
    { TslBinaryData::PencilNotched_png, TslBinaryData::PencilNotched_pngSize, 4, 28 },
    { TslBinaryData::PencilChevrons_png, TslBinaryData::PencilChevrons_pngSize, 4, 28 },
};

constexpr int normalCursorId = 0;
constexpr int pointingHandCursorId = 8;
// Follows the table's length, so a new row at the end makes its id valid at once; with 12 rows the
// ids run from 0 to 11.
constexpr int cursorCount = static_cast<int> (std::size (imageCursors));

juce::CriticalSection instanceLock;
std::unique_ptr<Cursors> instance;
bool instanceDeleted = false;
} // namespace

Cursors* Cursors::getInstance()
{
    const juce::ScopedLock lock (instanceLock);

    // The flag tells "not made yet" from "already deleted"; without it a late call during shutdown
    // would build a new instance.
    if (instance == nullptr && ! instanceDeleted)
        instance.reset (new Cursors());

    return instance.get();
}

// Pointers handed out by getInstance dangle after this call.
void Cursors::deleteInstance()
{
    const juce::ScopedLock lock (instanceLock);
    instance.reset();
    instanceDeleted = true;
}

Cursors::Picture Cursors::getPicture (int cursorId)
{
    // The range is tested before the table is read, and a row without data gives an invalid image
    // with hot spot 0, 0.
    if (cursorId < 0 || cursorId >= cursorCount || imageCursors[cursorId].data == nullptr)
        return {};

    const auto& cursor = imageCursors[cursorId];

    // The picture's address is its key in the cache.
    const auto key = static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (cursor.data));
    auto image = juce::ImageCache::getFromHashCode (key);

    if (! image.isValid())
    {
        image = juce::ImageFileFormat::loadFrom (cursor.data, static_cast<size_t> (cursor.size));
        // Counts every cache miss, so a picture that the cache has let go is counted again when it
        // is next needed.
        ++imageDecodeCount;
        juce::ImageCache::addImageToCache (image, key);
    }

    return { image, { cursor.hotSpotX, cursor.hotSpotY } };
}

void Cursors::setCursor (juce::Component* component, int cursorId)
{
    if (component == nullptr || cursorId < 0 || cursorId >= cursorCount)
        return;

    if (cursorId == normalCursorId)
    {
        component->setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    if (cursorId == pointingHandCursorId)
    {
        component->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    const auto picture = getPicture (cursorId);
    component->setMouseCursor (juce::MouseCursor (picture.image, picture.hotSpot.x, picture.hotSpot.y, 1.0f));
}

} // namespace gui
