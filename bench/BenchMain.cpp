// The benchmarks' entry: Google Benchmark's own, after X errors are made harmless. The
// editor benchmarks open windows outside a JUCEApplication; on an X server without a window
// manager JUCE then asks for atoms that do not exist, and Xlib's default handler would end
// the run (BadAtom).

#include "platform/X11WindowSystem.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    platform::ignoreXErrors();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
