#pragma once

#include <string>

namespace hostsim
{
/**
    What Strideline's host plug-in answers to "SDL.Fetch" in the simulator: the selected
    passage of the sample score, bars 1 to 3 of 4/4 with a C7 in bar 1 and an F7 in bar 2 on
    staff 1, as the payload of "SDL.RE_FETCH".
*/
inline const std::string stridelinePassageText {
    R"({"bars":[{ "n":1, "length":1024},{ "n":2, "length":1024},{ "n":3, "length":1024}],)"
    R"("staves":[{"n":1,"bars":[)"
    R"({"n":1,"chordSymbols":[{"pos":0,"name":"C7","chromBass":36,"diatBass":21,"pitches":[48,52,55,58]}]},)"
    R"({"n":2,"chordSymbols":[{"pos":0,"name":"F7","chromBass":41,"diatBass":24,"pitches":[53,57,60,63]}]},)"
    R"({"n":3,"chordSymbols":[]}]}]})"
};

} // namespace hostsim
