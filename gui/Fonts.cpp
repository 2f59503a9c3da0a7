#include "gui/Fonts.h"

#include <TslBinaryData.h>

#include <array>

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

// The first of the candidates that is installed, else JUCE's own default of that kind.
juce::String pickInstalled (std::initializer_list<const char*> candidates, const juce::String& otherwise)
{
    const auto installed = juce::Font::findAllTypefaceNames();

    for (auto* name : candidates)
        if (installed.contains (name))
            return name;

    return otherwise;
}

const juce::String& getSansSerifSubstitute()
{
    static const auto name = pickInstalled ({ "Liberation Sans", "DejaVu Sans" },
                                            juce::Font::getDefaultSansSerifFontName());
    return name;
}

const juce::String& getMonospacedSubstitute()
{
    static const auto name = pickInstalled ({ "DejaVu Sans Mono", "Liberation Mono" },
                                            juce::Font::getDefaultMonospacedFontName());
    return name;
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
        return getSansSerifSubstitute();

    if (familyName == consolas)
        return getMonospacedSubstitute();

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

juce::Font getEmbeddedFont()
{
    return juce::Font (DisplayTypeface::getInstance()->typeface);
}

} // namespace gui
