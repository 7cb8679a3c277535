#include "DemoPhrase.h"

#include "dsp/core/Constants.h"

#include <cmath>

namespace
{
using tarnwell::pi;

struct Note
{
    double startSeconds, lengthSeconds, frequencyHz;
};

// A rising phrase (A3, C#4, E4) with the last note held, so the tail has something to clash with.
constexpr Note phrase[] { { 0.0, 0.9, 220.0 }, { 0.9, 0.9, 277.18 }, { 1.8, 1.6, 329.63 } };

// Vowel-like spectral tilt: a soft formant around 700 Hz over a -6 dB/octave slope.
double harmonicWeight (double frequencyHz, int harmonic)
{
    const double formant = std::exp (-std::pow (std::log (frequencyHz / 700.0), 2.0) * 2.0);
    return (0.6 + 1.4 * formant) / harmonic;
}

double envelope (double t, double length)
{
    const double attack = std::min (t / 0.06, 1.0);
    const double release = std::min (std::max ((length - t) / 0.12, 0.0), 1.0);
    return attack * release;
}
} // namespace

juce::AudioBuffer<float> synthesiseDemoPhrase (double sampleRate)
{
    const double hitStart = 3.6;
    const double totalSeconds = 4.4;
    const int numSamples = static_cast<int> (totalSeconds * sampleRate);
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();

    for (const auto& note : phrase)
    {
        const int first = static_cast<int> (note.startSeconds * sampleRate);
        const int count = static_cast<int> (note.lengthSeconds * sampleRate);
        double phase = 0.0;
        for (int n = 0; n < count && first + n < numSamples; ++n)
        {
            const double t = n / sampleRate;
            // Vibrato fades in after the attack, as a singer's does.
            const double vibrato = 1.0 + 0.006 * std::min (t / 0.4, 1.0) * std::sin (2.0 * pi * 5.2 * t);
            phase += 2.0 * pi * note.frequencyHz * vibrato / sampleRate;
            double sample = 0.0;
            for (int h = 1; h <= 12 && note.frequencyHz * h < 0.45 * sampleRate; ++h)
                sample += harmonicWeight (note.frequencyHz * h, h) * std::sin (h * phase);
            sample *= 0.12 * envelope (t, note.lengthSeconds);
            buffer.addSample (0, first + n, static_cast<float> (sample));
            buffer.addSample (1, first + n, static_cast<float> (sample));
        }
    }

    // A percussive hit: a falling-pitch thump plus a short noise burst, panned a little left.
    juce::Random random (20261213);
    const int hitFirst = static_cast<int> (hitStart * sampleRate);
    double thumpPhase = 0.0;
    for (int n = 0; hitFirst + n < numSamples; ++n)
    {
        const double t = n / sampleRate;
        thumpPhase += 2.0 * pi * (60.0 + 120.0 * std::exp (-t * 30.0)) / sampleRate;
        const double thump = std::sin (thumpPhase) * std::exp (-t * 18.0);
        const double crack = (random.nextDouble() * 2.0 - 1.0) * std::exp (-t * 60.0);
        const double sample = 0.4 * thump + 0.35 * crack;
        buffer.addSample (0, hitFirst + n, static_cast<float> (sample * 1.1));
        buffer.addSample (1, hitFirst + n, static_cast<float> (sample * 0.9));
    }
    return buffer;
}
