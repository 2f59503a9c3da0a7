/*
 * Pins how the tempo view's settings are kept as texts in a juce::ValueTree. The tests either
 * store a raw text and read it through the model functions, or write through the functions and
 * look at the raw text. They cover the defaults filled into an empty UISTATE, the view range with
 * its least span of 20, and the texts for snapping, show mode and reach shape.
 */
#include "model/TempoState.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace tsl::test
{
namespace
{

// Puts both ends into one text, so a failed comparison prints the whole range.
juce::String rangeText (const model::BpmRange& range)
{
    return juce::String (range.getLow()) + " to " + juce::String (range.getHigh());
}

TEST (TempoState, FirstStartGetsEveryDefaultAndPresentValuesStay)
{
    juce::ValueTree uiState (ids::UISTATE);
    const auto tempo = model::getTempoState (uiState);

    EXPECT_EQ (model::getTempoShowMode (tempo), 0);
    EXPECT_EQ (tempo[ids::show].toString(), "");
    EXPECT_TRUE (model::getSnappingEnabled (model::getTempoSnapping (tempo)));
    EXPECT_EQ (model::getSnappingTicks (model::getTempoSnapping (tempo)), 64);
    EXPECT_EQ (tempo[ids::bpmViewRange].toString(), "0,200");
    EXPECT_EQ (tempo[ids::nodeReachShape].toString(), "J");
    EXPECT_TRUE (model::getTempoChompMode (tempo));
    EXPECT_EQ (tempo[ids::togglePosition].toString(), "T");

    // Each value set here differs from its default, so a default written over it would show.
    juce::ValueTree saved (ids::UISTATE);
    auto savedTempo = saved.getOrCreateChildWithName (ids::TEMPO, nullptr);
    savedTempo.setProperty (ids::show, "showTempo", nullptr);
    savedTempo.setProperty (ids::bpmViewRange, "40,90", nullptr);
    savedTempo.setProperty (ids::nodeReachShape, "R", nullptr);
    savedTempo.setProperty (ids::chompMode, false, nullptr);
    savedTempo.setProperty (ids::togglePosition, "B", nullptr);
    model::setTempoSnapFromText (model::getTempoSnapping (savedTempo), "off");
    // A deep copy is needed: savedTempo is a handle to the node getTempoState works on and would
    // change along with it.
    const auto before = savedTempo.createCopy();

    // ValueTree equality means the same node, so this fails if a second TEMPO child is made and
    // handed out.
    EXPECT_EQ (model::getTempoState (saved), savedTempo);
    EXPECT_TRUE (savedTempo.isEquivalentTo (before)) << "present values are never touched";
}

TEST (TempoState, ViewRangeTextsReadNormalised)
{
    struct Case
    {
        const char* stored;
        int low;
        int high;
    };
    // A high end closer than 20 to the low end is lifted: "50,60" reads as 50 to 70. A text
    // without exactly two parts is dropped whole, so "150" gives 0 to 20. A part that is no number
    // counts as 0: in "90,x" the high end 0 lies below 90 and becomes 90 + 20 = 110.
    for (const auto& c : { Case { "0,200", 0, 200 }, Case { "50,60", 50, 70 }, Case { "-10,100", 0, 100 },
                           Case { "150", 0, 20 }, Case { "", 0, 20 }, Case { "1,2,3", 0, 20 }, Case { "x,y", 0, 20 },
                           Case { "90,x", 90, 110 } })
    {
        SCOPED_TRACE (c.stored);
        juce::ValueTree tempo (ids::TEMPO);
        tempo.setProperty (ids::bpmViewRange, c.stored, nullptr);
        const auto range = model::getTempoBpmViewRange (tempo);
        EXPECT_EQ (rangeText (range), rangeText ({ c.low, c.high }));
        EXPECT_EQ (range.getLow(), c.low);
        EXPECT_EQ (range.getHigh(), c.high);
    }

    juce::ValueTree absent (ids::TEMPO);
    EXPECT_TRUE (model::getTempoBpmViewRange (absent) == model::BpmRange()) << "a missing range reads as 0 to 20";
}

TEST (TempoState, MovingOneEndKeepsTheOtherUnlessTheSpanWouldShrink)
{
    struct Case
    {
        const char* what;
        const char* start;
        bool low;
        int value;
        const char* stored;
    };
    // The end being set wins and the other gives way: low 190 against high 200 leaves a span of
    // 10, so high moves to 210. High 10 over low 0 is raised to 20 instead, since low stays put. A
    // span of exactly 20 is accepted as it is.
    for (const auto& c : { Case { "high below the span", "0,200", false, 10, "0,20" },
                           Case { "low pushes high up", "0,200", true, 190, "190,210" },
                           Case { "low below zero", "30,200", true, -5, "0,200" },
                           Case { "high kept", "0,200", true, 100, "100,200" },
                           Case { "low kept", "50,200", false, 120, "50,120" },
                           Case { "exactly the span", "50,200", false, 70, "50,70" } })
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree tempo (ids::TEMPO);
        tempo.setProperty (ids::bpmViewRange, c.start, nullptr);
        if (c.low)
            model::setTempoBpmLow (tempo, c.value);
        else
            model::setTempoBpmHigh (tempo, c.value);
        // The raw text is compared because the getter normalises while reading and would hide a
        // badly stored range.
        EXPECT_EQ (tempo[ids::bpmViewRange].toString(), c.stored);
    }
}

TEST (TempoState, SnapTextsShowModesAndReachShapes)
{
    juce::ValueTree tempo (ids::TEMPO);
    auto snapping = model::getTempoSnapping (tempo);
    EXPECT_EQ (snapping, tempo.getChildWithName (ids::SNAPPING)) << "made when missing";

    struct SnapCase
    {
        const char* text;
        bool enabled;
        int ticks;
        const char* readBack;
    };
    // All cases share one node, so "128" must also switch snapping on again after "off". "none"
    // holds no number: snapping stays enabled with 0 ticks, and 0 ticks alone is enough to read
    // back as "off".
    for (const auto& c : { SnapCase { "off", false, 0, "off" }, SnapCase { "128", true, 128, "128" },
                           SnapCase { "none", true, 0, "off" }, SnapCase { "16", true, 16, "16" } })
    {
        SCOPED_TRACE (c.text);
        model::setTempoSnapFromText (snapping, c.text);
        EXPECT_EQ (snapping[ids::enabled], juce::var (c.enabled));
        EXPECT_EQ (snapping[ids::ticks], juce::var (c.ticks));
        EXPECT_EQ (model::getTempoSnapText (snapping), c.readBack);
    }

    struct CodeCase
    {
        int index;
        const char* show;
        int showBack;
        const char* shape;
        int shapeBack;
    };
    // Indices 2 and -1 lie outside both lists. They store an empty text, replacing what index 1
    // left behind, and that text reads back as 0.
    for (const auto& c : { CodeCase { 0, "", 0, "J", 0 }, CodeCase { 1, "showTempo", 1, "R", 1 },
                           CodeCase { 2, "", 0, "", 0 }, CodeCase { -1, "", 0, "", 0 } })
    {
        SCOPED_TRACE (c.index);
        model::setTempoShowMode (tempo, c.index);
        EXPECT_EQ (tempo[ids::show].toString(), c.show);
        EXPECT_EQ (model::getTempoShowMode (tempo), c.showBack);
        model::setTempoNodeReachShape (tempo, static_cast<model::CurvePoint::ReachShape> (c.index));
        EXPECT_EQ (tempo[ids::nodeReachShape].toString(), c.shape);
        EXPECT_EQ (model::getTempoNodeReachShape (tempo), c.shapeBack);
    }

    tempo.setProperty (ids::show, "shown", nullptr);
    EXPECT_EQ (model::getTempoShowMode (tempo), 0) << "a text outside the list";
}

} // namespace
} // namespace tsl::test
