#pragma once

#include <string>

namespace hostsim
{
/** The name of the simulator's sample score: its window is "Sample Score - Sibelius". */
inline const std::string sampleScoreName { "Sample Score" };

/**
    The sample score as the host plug-in sends it to the MIDI editor (the payload of
    "USER_TRIGGER"): four bars of 4/4 at 120 beats a minute, a hit point, and two staves:
    a flute with a short tune and a modulation curve, and a cello with a bass line. The
    note groups of a bar are numbered from 1 in bar order (their pot numbers); the MIDI
    messages are the texts written in the score. The editor's host plug-in sends this text
    for manuscript::makeSampleScore.
*/
inline const std::string sampleScoreText {
    "{\"default\",\"Sample Score.sib\",4,1024,"
    "B[{1,1,4/4,1024},{2,2,,1024},{3,3,,1024},{4,4,,1024}],"
    "{1,4},"
    "T{120,[N|1|0|120|J]},"
    "[{1,3,0,4000,'Chorus'}],"
    "S[{0,\"Flute\",\"Fl.\",\"instrument.wind.flute\",F,N,[],"
    "[{1,[{1,0,256,[{72,,,}]},{2,256,256,[{74,,,}]},{3,512,512,[{76,,,}]}],[{0,\"~C1,20\"},{768,\"~C1,60\"}]},"
    "{2,[{1,0,512,[{77,,,}]},{2,512,512,[{76,,,}]}],[]},"
    "{3,[{1,0,256,[{74,,,}]},{2,256,256,[{72,,,}]},{3,512,512,[{71,,,}]}],[]},"
    "{4,[{1,0,1024,[{72,,,}]}],[]}],"
    "[]},"
    "{1,\"Cello\",\"Vc.\",\"instrument.strings.cello\",F,N,[],"
    "[{1,[{1,0,1024,[{48,,,},{55,,,}]}],[]},"
    "{2,[{1,0,1024,[{53,,,}]}],[]},"
    "{3,[{1,0,512,[{55,,,}]},{2,512,512,[{43,,,}]}],[]},"
    "{4,[{1,0,1024,[{48,,,}]}],[]}],"
    "[]}]}"
};

/**
    A second sample score whose active region is only part of it: four bars of 2/4 (512 ticks
    each), the region over bars 2 and 3, a flute and a cello with notes in the region.
*/
inline const std::string partialRegionScoreText {
    "{\"default\",\"Short Score.sib\",4,512,"
    "B[{1,1,2/4,512},{2,2,,512},{3,3,,512},{4,4,,512}],"
    "{2,3},"
    "T{120,[N|2|0|120|J]},"
    "[],"
    "S[{0,\"Flute\",\"Fl.\",\"instrument.wind.flute\",F,N,[],"
    "[{2,[{1,0,256,[{72,,,}]},{1,256,256,[{74,,,}]}],[]},{3,[{1,0,512,[{76,,,}]}],[]}],"
    "[]},"
    "{1,\"Cello\",\"Vc.\",\"instrument.strings.cello\",F,N,[],"
    "[{2,[{1,0,512,[{48,,,}]}],[]},{3,[{1,0,512,[{43,,,}]}],[]}],"
    "[]}]}"
};

/**
    What the host plug-in answers to "EXPAND_REGION" on the partial-region score: the score text
    of the bar added (the target bar, when the score has it) with the region grown to the bars
    first..last, as a region update. Empty for a bar the score does not have.
*/
inline std::string partialRegionScoreUpdate (int targetBar, int firstBar, int lastBar)
{
    if (targetBar < 1 || targetBar > 4)
        return {};

    const auto bar = std::to_string (targetBar);
    std::string text = "{\"default\",\"Short Score.sib\",4,512,";
    text += "B[{" + bar + "," + bar + ",,512}],";
    text += "{" + std::to_string (firstBar) + "," + std::to_string (lastBar) + "},";
    text += "T{120,[]},[],";
    text += "S[{0,\"Flute\",\"Fl.\",\"instrument.wind.flute\",F,N,[],[{" + bar + ",[{1,0,512,[{71,,,}]}],[]}],[]},";
    text += "{1,\"Cello\",\"Vc.\",\"instrument.strings.cello\",F,N,[],[{" + bar + ",[{1,0,512,[{36,,,}]}],[]}],[]}]}";
    return text;
}

} // namespace hostsim
