#pragma once

// How SMART does at a change of note or chord, measured as a listener would hear it: how much
// of the earlier notes' tail that beats against the new partials is removed, and whether the
// tail that is in tune with the new partials is kept.
//
// The earlier notes' tail is measured on its own: the reverb hears only what the earlier notes
// leave while SMART listens to the whole phrase (the wet path is linear, so this is their share
// of what a listener hears), with SMART at full strength against SMART at strength 0, which
// has the same latency. The in-tune tail is the whole phrase's reverb at the new partials; the
// later notes' own tail is theirs alone there, again with SMART listening to the whole phrase.

#include "dsp/core/RealFft.h"
#include "dsp/engine/ReverbEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace notechange
{

constexpr double rate = 48000.0;

struct Stereo
{
    std::vector<float> left, right;
};

/** The engine's wet with SMART off, with the pre-delay it would have with SMART on and a
    50 ms setting (SMART's latency taken off), so the wet reaches SMART as it does in use. */
inline Stereo reverbOf (const std::vector<float>& dry, int type, int smartLatencySamples)
{
    tarnwell::EngineParameters p;
    p.type = type;
    p.mix = 1.0f;
    p.smart = false;
    p.duck = 0.0f;
    p.preDelay = 50.0f - static_cast<float> (1000.0 * smartLatencySamples / rate);

    tarnwell::ReverbEngine engine;
    engine.prepare (rate);
    Stereo out { dry, dry };
    for (size_t offset = 0; offset < dry.size(); offset += tarnwell::ReverbEngine::maxChunk)
    {
        const int n = static_cast<int> (std::min<size_t> (tarnwell::ReverbEngine::maxChunk, dry.size() - offset));
        engine.process (out.left.data() + offset, out.right.data() + offset, n, p);
    }
    return out;
}

/** The wet cleaned by SMART listening to the dry, at the given strength. */
inline Stereo cleaned (const Stereo& wet, const std::vector<float>& dry, float strength)
{
    tarnwell::SmartAnalyser analyser;
    analyser.prepare (rate);
    analyser.enabled = true;
    analyser.maxCutDb = 20.0f * strength;
    Stereo out { std::vector<float> (dry.size()), std::vector<float> (dry.size()) };
    analyser.exchangeBlock (wet.left.data(), wet.right.data(), dry.data(), out.left.data(), out.right.data(),
                            static_cast<int> (dry.size()));
    return out;
}

/** Power spectrum of both channels, summed over Hann frames of 8192 (5.9 Hz a line). */
constexpr int measureOrder = 13;
constexpr size_t measureSize = size_t { 1 } << measureOrder;

inline std::vector<double> powerSpectrum (const Stereo& x, size_t from, size_t length)
{
    tarnwell::RealFft fft;
    fft.prepare (measureOrder);
    std::vector<double> power (measureSize / 2 + 1, 0.0);
    std::vector<float> buffer (2 * measureSize);
    for (size_t start = from; start + measureSize <= from + length; start += measureSize / 4)
    {
        for (const auto* channel : { &x.left, &x.right })
        {
            std::fill (buffer.begin(), buffer.end(), 0.0f);
            for (size_t i = 0; i < measureSize; ++i)
            {
                const double s = std::sin (3.141592653589793 * static_cast<double> (i) / static_cast<double> (measureSize));
                buffer[i] = (*channel)[start + i] * static_cast<float> (s * s);
            }
            fft.forward (buffer.data());
            for (size_t b = 0; b < power.size(); ++b)
                power[b] += static_cast<double> (buffer[2 * b]) * buffer[2 * b] + static_cast<double> (buffer[2 * b + 1]) * buffer[2 * b + 1];
        }
    }
    return power;
}

/** Around each new partial: the in-tune zone (within half an analysis bin, what SMART keeps)
    and the clash zone (from two analysis bins, where protection has ended, out to the
    partial's roughness reach, and no nearer than two analysis bins to any new partial),
    inside the cut's 110 Hz..9.5 kHz. */
struct Zones
{
    double inTune = 0.0, clash = 0.0;
};

inline Zones zones (const std::vector<double>& power, const std::vector<double>& newPartialsHz, double smartBinWidth)
{
    const double lineHz = rate / static_cast<double> (measureSize);
    Zones z;
    for (size_t b = 0; b < power.size(); ++b)
    {
        const double f = static_cast<double> (b) * lineHz;
        if (f < 110.0 || f > 9500.0)
            continue;
        bool inTune = false, nearPartial = false, inReach = false;
        for (const double p : newPartialsHz)
        {
            const double x = std::abs (f - p);
            inTune = inTune || x < 0.5 * smartBinWidth;
            nearPartial = nearPartial || x < 2.0 * smartBinWidth;
            inReach = inReach || x <= 1.2 * (0.0207 * p + 18.96) / 0.24;
        }
        if (inTune)
            z.inTune += power[b];
        else if (inReach && ! nearPartial)
            z.clash += power[b];
    }
    return z;
}

struct Figures
{
    double removedDb = 0.0;   // of the earlier notes' tail in the clash zone, positive when removed
    double inTuneDb = 0.0;    // change of the whole tail in the in-tune zone at full strength, negative when cut
    double ownTailDb = 0.0;   // change of the later notes' own tail there (measured when they are given)
};

/** The figures for a phrase whose change comes at changeSeconds: earlierAlone is what the
    earlier notes leave (their part of the dry), whole the phrase, laterAlone (if not empty) the
    rest of it, the notes that sound after the change; measured from 0.1 s to 1.1 s after the
    change, as the cleaned wet comes out. */
inline Figures measure (const std::vector<float>& earlierAlone, const std::vector<float>& whole, double changeSeconds,
                        const std::vector<double>& newPartialsHz, int type, const std::vector<float>& laterAlone = {})
{
    tarnwell::SmartAnalyser reference;
    reference.prepare (rate);
    const int latency = reference.getFftSize();

    const auto from = static_cast<size_t> ((changeSeconds + 0.1) * rate) + static_cast<size_t> (latency);
    const auto length = static_cast<size_t> (1.0 * rate);
    const auto zonesOf = [&] (const Stereo& x) { return zones (powerSpectrum (x, from, length), newPartialsHz, reference.getBinWidth()); };

    const Stereo earlierTail = reverbOf (earlierAlone, type, latency);
    const Stereo wholeTail = reverbOf (whole, type, latency);
    const Zones earlierOn = zonesOf (cleaned (earlierTail, whole, 1.0f));
    const Zones earlierOff = zonesOf (cleaned (earlierTail, whole, 0.0f));
    const Zones wholeOn = zonesOf (cleaned (wholeTail, whole, 1.0f));
    const Zones wholeOff = zonesOf (cleaned (wholeTail, whole, 0.0f));

    Figures f { -10.0 * std::log10 (earlierOn.clash / earlierOff.clash), 10.0 * std::log10 (wholeOn.inTune / wholeOff.inTune) };
    if (laterAlone.empty())
        return f;
    const Stereo laterTail = reverbOf (laterAlone, type, latency);
    f.ownTailDb = 10.0 * std::log10 (zonesOf (cleaned (laterTail, whole, 1.0f)).inTune / zonesOf (cleaned (laterTail, whole, 0.0f)).inTune);
    return f;
}

} // namespace notechange
