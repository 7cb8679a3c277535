#pragma once

// White-box access to the SMART analyser for its unit tests, and small signal helpers.

#include "TestSignals.h"
#include "dsp/smart/SmartAnalyser.h"

#include <cmath>
#include <utility>
#include <vector>

namespace tarnwell
{

struct SmartAnalyserProbe
{
    /** Replaces what the last frame found with the given (frequency, weight) partials. */
    static void setPartials (SmartAnalyser& analyser, const std::vector<std::pair<float, float>>& partials)
    {
        SmartPartials& found = analyser.partials;
        found.numPartials = static_cast<int> (partials.size());
        for (size_t i = 0; i < partials.size(); ++i)
        {
            found.partialHz[i] = partials[i].first;
            found.partialAmp[i] = 0.1f;
            found.partialWeight[i] = partials[i].second;
            found.clashWeight[i] = partials[i].second;
        }
    }

    /** As if a partial at hz had sounded at this amplitude before the last change of note. */
    static void setLevelBefore (SmartAnalyser& analyser, float hz, float amplitude) { analyser.partials.levels.setLevelBefore (hz, amplitude); }
    static void buildClashMask (SmartAnalyser& analyser) { analyser.clashCut.buildClashMask (analyser.partials, analyser.maxCutDb); }
    static NoteChangeTracker& noteTracker (SmartAnalyser& analyser) { return analyser.partials.noteTracker; }
    /** As if the frame being analysed had confirmed a new note. */
    static void setNoteChanged (SmartAnalyser& analyser, bool changed) { analyser.partials.noteChanged = changed; }
    static SnapshotLock& snapshotLock (SmartAnalyser& analyser) { return analyser.feed.snapshotLock; }
    static float heldProtection (const SmartAnalyser& analyser, int bin) { return analyser.clashCut.protection.held (static_cast<size_t> (bin)); }
};

} // namespace tarnwell

namespace smarttest
{

/** Feeds the dry mid (and optionally a stereo wet) sample by sample; returns the cleaned wet. */
struct Run
{
    std::vector<float> left, right;
};

inline Run feed (tarnwell::SmartAnalyser& analyser, const std::vector<float>& dry,
                 const std::vector<float>* wetLeft = nullptr, const std::vector<float>* wetRight = nullptr)
{
    Run out;
    out.left.resize (dry.size());
    out.right.resize (dry.size());
    for (size_t n = 0; n < dry.size(); ++n)
    {
        const float wl = wetLeft != nullptr ? (*wetLeft)[n] : 0.0f;
        const float wr = wetRight != nullptr ? (*wetRight)[n] : 0.0f;
        analyser.exchange (wl, wr, dry[n], out.left[n], out.right[n]);
    }
    return out;
}

/** Feeds one analysis hop of the signal starting at offset; returns the new offset. */
inline size_t feedHop (tarnwell::SmartAnalyser& analyser, const std::vector<float>& dry, size_t offset)
{
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < analyser.getHopSize(); ++n, ++offset)
        analyser.exchange (0.0f, 0.0f, offset < dry.size() ? dry[offset] : 0.0f, l, r);
    return offset;
}

/** Sum of sines given as (frequency, amplitude) pairs. */
inline std::vector<float> tones (size_t length, double sampleRate, const std::vector<std::pair<double, float>>& partials)
{
    std::vector<float> x (length, 0.0f);
    for (const auto& [hz, amplitude] : partials)
    {
        const auto s = testsignals::sine (length, hz, sampleRate, amplitude);
        for (size_t n = 0; n < length; ++n)
            x[n] += s[n];
    }
    return x;
}

/** Amplitude of the component at hz in x[from, from + length), by correlation over whole cycles. */
inline double amplitudeAt (const std::vector<float>& x, size_t from, size_t length, double hz, double sampleRate)
{
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < length; ++n)
    {
        const double phase = 2.0 * 3.141592653589793 * hz * static_cast<double> (n) / sampleRate;
        re += x[from + n] * std::cos (phase);
        im += x[from + n] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / static_cast<double> (length);
}

} // namespace smarttest
