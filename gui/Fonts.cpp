#include "gui/Fonts.h"

#include "platform/Processors.h"

#include <TslBinaryData.h>

#include <array>
#include <future>

namespace gui
{
namespace
{
struct FontStyle
{
    const char* family; // null: the embedded display typeface
    const char* style;
    float height;
};

constexpr const char* tahoma = "Tahoma";
constexpr const char* segoe = "Segoe UI";
constexpr const char* consolas = "Consolas";
constexpr const char* regular = "Regular";
constexpr const char* bold = "Bold";

constexpr std::array<FontStyle, 27> fontStyles { {
    { tahoma, regular, 12.0f }, // 0: alert text, text buttons, pop-up menus, labels
    { tahoma, regular, 10.0f }, // 1: tooltips
    { tahoma, regular, 9.0f },
    { tahoma, bold, 12.0f },
    { tahoma, bold, 14.0f },
    { nullptr, nullptr, 32.0f },
    { nullptr, nullptr, 28.0f }, // 6: tool panel titles
    { segoe, bold, 14.0f },
    { segoe, regular, 12.0f },
    { segoe, bold, 14.0f },
    { segoe, regular, 13.0f },
    { segoe, bold, 12.0f },
    { segoe, regular, 12.0f },
    { segoe, regular, 13.0f },
    { segoe, bold, 12.0f }, // 14: dark text editor
    { segoe, bold, 12.0f },
    { segoe, bold, 18.0f },
    { segoe, bold, 18.0f },
    { segoe, bold, 7.0f },
    { segoe, bold, 33.0f },
    { segoe, bold, 25.0f }, // 20: alert window titles
    { segoe, "Normal", 16.0f },
    { segoe, bold, 16.0f },
    { consolas, regular, 13.0f },
    { segoe, regular, 12.0f },
    { segoe, bold, 13.0f },
    { segoe, bold, 10.0f },
} };

constexpr FontStyle fallbackStyle { segoe, regular, 12.0f };

struct Substitutes
{
    juce::String sansSerif, monospaced;
};

// Of each list, the first candidate that is installed, else JUCE's own default of that kind.
// Listing the installed typefaces reads every font file of the system once.
Substitutes findSubstitutes()
{
    const auto installed = juce::Font::findAllTypefaceNames();
    const auto pickInstalled = [&installed] (std::initializer_list<const char*> candidates, const juce::String& otherwise)
    {
        for (auto* name : candidates)
            if (installed.contains (name))
                return juce::String (name);
        return otherwise;
    };

    return { pickInstalled ({ "Liberation Sans", "DejaVu Sans" }, juce::Font::getDefaultSansSerifFontName()),
             pickInstalled ({ "DejaVu Sans Mono", "Liberation Mono" }, juce::Font::getDefaultMonospacedFontName()) };
}

// The search begun by startFindingInstalledTypefaces; not valid when none was begun.
std::future<Substitutes>& searchUnderWay()
{
    static std::future<Substitutes> search;
    return search;
}

// JUCE's list of typefaces is not thread-safe: every use of a system typeface comes here
// first, so that a search under way has ended before the list is touched again.
const Substitutes& getSubstitutes()
{
    static const Substitutes substitutes = []
    {
        if (auto& search = searchUnderWay(); search.valid())
            return search.get();
        return findSubstitutes();
    }();
    return substitutes;
}

// The display typeface lives until JUCE shuts down, like JUCE's own typeface cache, so
// that its glyphs are gone before JUCE's leak checks run at exit.
class DisplayTypeface final : public juce::DeletedAtShutdown
{
public:
    ~DisplayTypeface() override { clearSingletonInstance(); }

    const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (TslBinaryData::DisplayFont_ttf,
                                                 static_cast<size_t> (TslBinaryData::DisplayFont_ttfSize));

    JUCE_DECLARE_SINGLETON (DisplayTypeface, false)
};

JUCE_IMPLEMENT_SINGLETON (DisplayTypeface)
} // namespace

juce::String getSubstituteTypefaceName (const juce::String& familyName)
{
    if (familyName == tahoma || familyName == segoe)
        return getSubstitutes().sansSerif;

    if (familyName == consolas)
        return getSubstitutes().monospaced;

    return familyName;
}

juce::Font getFont (int styleIndex)
{
    const auto inRange = styleIndex >= 0 && styleIndex < static_cast<int> (fontStyles.size());
    const auto& style = inRange ? fontStyles[static_cast<size_t> (styleIndex)] : fallbackStyle;

    auto font = style.family == nullptr
                    ? getEmbeddedFont()
                    : juce::Font (getSubstituteTypefaceName (style.family), style.style, style.height);
    font.setHeight (style.height);
    return font;
}

void setFont (juce::Graphics& g, int styleIndex)
{
    g.setFont (getFont (styleIndex));
}

void startFindingInstalledTypefaces()
{
    // On a single processor the search would only take turns with the start-up.
    if (platform::countUsableProcessors() < 2)
        return;

    if (! searchUnderWay().valid())
        searchUnderWay() = std::async (std::launch::async, findSubstitutes);
}

void finishFindingInstalledTypefaces()
{
    if (searchUnderWay().valid())
        getSubstitutes();
}

juce::Font getEmbeddedFont()
{
    // Making a typeface touches JUCE's list of typefaces.
    getSubstitutes();
    return juce::Font (DisplayTypeface::getInstance()->typeface);
}

} // namespace gui
