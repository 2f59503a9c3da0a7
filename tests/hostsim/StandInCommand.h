#pragma once

namespace hostsim
{
/** "tsl_hostsim_cli --stand-in ...": runs the Sibelius stand-in until its window is
    closed or the process is interrupted. The arguments are those after "--stand-in". */
int runStandIn (int argc, char** argv);

} // namespace hostsim
