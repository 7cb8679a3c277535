#pragma once

// Runs the built tarnwell-render as a user would, for the tests of its command line.

#include <juce_core/juce_core.h>

namespace rendertool
{

struct RunResult
{
    int exitCode = -1;
    juce::String output;   // stdout and stderr together
};

inline RunResult run (juce::StringArray arguments)
{
    arguments.insert (0, TARNWELL_RENDER_TOOL);
    juce::ChildProcess process;
    RunResult result;
    if (! process.start (arguments))
        return result;
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    result.exitCode = static_cast<int> (process.getExitCode());
    return result;
}

} // namespace rendertool
