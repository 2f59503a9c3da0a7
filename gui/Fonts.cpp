#include "gui/Fonts.h"

#include "platform/FontFiles.h"
#include "platform/Processors.h"

#include <TslBinaryData.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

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

// The installed families that stand in for the Windows ones, best first.
constexpr std::array<const char*, 2> sansSerifCandidates { "Liberation Sans", "DejaVu Sans" };
constexpr std::array<const char*, 2> monospacedCandidates { "DejaVu Sans Mono", "Liberation Mono" };

// The families whose font files are looked for: the first of each list. Found, they are the
// stand-ins; the others are only chosen by JUCE's list.
juce::StringArray getFamiliesWithFontFiles()
{
    return { sansSerifCandidates[0], monospacedCandidates[0] };
}

// Of each list, the first candidate that is installed, else JUCE's own default of that kind.
// Listing the installed typefaces reads every font file of the system once.
Substitutes findSubstitutes()
{
    const auto installed = juce::Font::findAllTypefaceNames();
    const auto pickInstalled = [&installed] (const std::array<const char*, 2>& candidates, const juce::String& otherwise)
    {
        for (auto* name : candidates)
            if (installed.contains (name))
                return juce::String (name);
        return otherwise;
    };

    return { pickInstalled (sansSerifCandidates, juce::Font::getDefaultSansSerifFontName()),
             pickInstalled (monospacedCandidates, juce::Font::getDefaultMonospacedFontName()) };
}

using FontFilesPtr = std::shared_ptr<const platform::FontFiles>;

FontFilesPtr findCandidateFontFiles()
{
    return std::make_shared<const platform::FontFiles> (getFamiliesWithFontFiles());
}

// When a search reads JUCE's list: once the start-up has had its time (the list reads
// hundreds of files, and mapping them slows the start-up's own use of memory even from another
// processor), at once when the list is wanted, and not at all when the program ends first.
class ListTurn
{
public:
    // On the search's thread: false when the program ended before the list was wanted.
    bool waitForTurn()
    {
        std::unique_lock lock (mutex);
        wakeUp.wait_for (lock, std::chrono::seconds (1), [this]
                         { return wanted || abandoned; });
        return wanted || ! abandoned;
    }

    void want() { tell (wanted); }
    void abandon() { tell (abandoned); }

private:
    void tell (bool& flag)
    {
        {
            const std::scoped_lock lock (mutex);
            flag = true;
        }
        wakeUp.notify_one();
    }

    std::mutex mutex;
    std::condition_variable wakeUp;
    bool wanted = false, abandoned = false;
};

// The search begun by startFindingInstalledTypefaces: the candidates' font files first, then
// JUCE's list (none when the search was abandoned). Neither is valid when no search was begun.
struct Search
{
    std::future<FontFilesPtr> fontFiles;
    std::future<std::optional<Substitutes>> list;
    std::shared_ptr<ListTurn> listTurn = std::make_shared<ListTurn>();
};

Search& searchUnderWay()
{
    static Search search;
    return search;
}

// JUCE's list of typefaces is not thread-safe: every use of it comes here first, so that a
// search under way has ended before the list is touched again.
const Substitutes& getListedSubstitutes()
{
    static const Substitutes substitutes = []
    {
        if (auto& search = searchUnderWay(); search.list.valid())
        {
            search.listTurn->want();
            if (const auto listed = search.list.get())
                return *listed;
        }
        return findSubstitutes();
    }();
    return substitutes;
}

const platform::FontFiles& getCandidateFontFiles()
{
    static const FontFilesPtr files = []
    {
        if (auto& search = searchUnderWay(); search.fontFiles.valid())
            return search.fontFiles.get();
        return findCandidateFontFiles();
    }();
    return *files;
}

// When the first candidates' files are found those families are installed, and they are the
// stand-ins without JUCE's list; otherwise the list decides.
const Substitutes& getSubstitutes()
{
    static const Substitutes substitutes = []
    {
        const auto& files = getCandidateFontFiles();
        if (files.hasFamily (sansSerifCandidates[0]) && files.hasFamily (monospacedCandidates[0]))
            return Substitutes { sansSerifCandidates[0], monospacedCandidates[0] };
        return getListedSubstitutes();
    }();
    return substitutes;
}

juce::Typeface::Ptr createDisplayTypeface()
{
    if (auto typeface = platform::createTypefaceFromMemory (TslBinaryData::DisplayFont_ttf, static_cast<size_t> (TslBinaryData::DisplayFont_ttfSize)))
        return typeface;

    waitForInstalledTypefaceList();
    return juce::Typeface::createSystemTypefaceFor (TslBinaryData::DisplayFont_ttf, static_cast<size_t> (TslBinaryData::DisplayFont_ttfSize));
}

// The display typeface lives until JUCE shuts down, like JUCE's own typeface cache, so
// that its glyphs are gone before JUCE's leak checks run at exit.
class DisplayTypeface final : public juce::DeletedAtShutdown
{
public:
    ~DisplayTypeface() override { clearSingletonInstance(); }

    const juce::Typeface::Ptr typeface = createDisplayTypeface();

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

    auto& search = searchUnderWay();
    if (search.list.valid())
        return;

    auto fontFilesFound = std::make_shared<std::promise<FontFilesPtr>>();
    search.fontFiles = fontFilesFound->get_future();
    search.list = std::async (std::launch::async, [fontFilesFound, listTurn = search.listTurn]() -> std::optional<Substitutes>
                              {
                                  fontFilesFound->set_value (findCandidateFontFiles());

                                  if (! listTurn->waitForTurn())
                                      return std::nullopt;

                                  platform::lowerCallingThreadPriority();
                                  return findSubstitutes(); });
}

void finishFindingInstalledTypefaces()
{
    auto& search = searchUnderWay();
    if (! search.list.valid())
        return;

    search.listTurn->abandon();
    search.list.wait();
}

void waitForInstalledTypefaceList()
{
    getListedSubstitutes();
}

juce::StringArray findInstalledTypefaceNames()
{
    waitForInstalledTypefaceList();
    return juce::Font::findAllTypefaceNames();
}

juce::Typeface::Ptr createTypefaceFromFontFiles (const juce::Font& font)
{
    return getCandidateFontFiles().createTypeface (font);
}

juce::Typeface::Ptr createTypefaceFromFontFilesForStyleOf (const juce::Font& font)
{
    return getCandidateFontFiles().createTypefaceForStyleOf (font);
}

juce::Font getEmbeddedFont()
{
    return juce::Font (DisplayTypeface::getInstance()->typeface);
}

} // namespace gui
