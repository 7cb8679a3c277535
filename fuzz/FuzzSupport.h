#pragma once

// What the fuzz targets share: a finding is any crash, hang or sanitizer report, and also a
// parameter that a parser left non-finite or outside its range (reported by abort()).

#include "plugin/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport
{

/** JUCE's message manager, once for the process (some parameter notifications need it). */
inline void initialiseJuce()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void) juce;
}

inline void expect (bool condition, const char* what, const juce::String& detail)
{
    if (condition)
        return;
    std::fprintf (stderr, "finding: %s: %s\n", what, detail.toRawUTF8());
    std::abort();
}

/** Every raw value finite and inside its range, and a short block of noise comes out finite. */
inline void expectSoundProcessor (TarnwellAudioProcessor& processor)
{
    for (const auto* id : tarnwell::parameterIds)
    {
        const auto range = processor.getParameterTree().getParameter (id)->getNormalisableRange();
        const float value = processor.getParameterTree().getRawParameterValue (id)->load();
        expect (std::isfinite (value) && value >= range.start && value <= range.end, "parameter out of range",
                juce::String (id) + " = " + juce::String (value));
    }

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int n = 0; n < 64; ++n)
        buffer.setSample (0, n, (n % 7) * 0.1f - 0.3f), buffer.setSample (1, n, (n % 5) * 0.1f - 0.2f);
    processor.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 64; ++n)
            expect (std::isfinite (buffer.getSample (c, n)), "non-finite output", juce::String (buffer.getSample (c, n)));
}

} // namespace fuzzsupport
