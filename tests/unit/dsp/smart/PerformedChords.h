#pragma once

// Keys and chords as sampled instruments play them: sustained triads (an organ's steady tone,
// strings with vibrato, a choir of three slightly detuned voices to a note), struck and plucked
// notes that decay (a piano's partials stretched sharp by the string's stiffness, an electric
// piano's few bright partials, a nylon guitar's pluck), each note of a chord on its own.

#include <algorithm>
#include <cmath>
#include <vector>

namespace performedchords
{

constexpr double twoPi = 6.283185307179586;

enum class Instrument
{
    organ,          // steady drawbar-like tone, no vibrato
    strings,        // a bowed section: many strong harmonics, vibrato
    choir,          // three voices a few cents apart per note, each with its own vibrato
    piano,          // struck: decays, upper partials faster, stretched by inharmonicity 0.0004
    electricPiano,  // struck tine: few partials, bright ones dying fast
    guitar          // plucked nylon string: decays, stopped at once by the next note
};

enum class Release
{
    sung,      // falls 5 dB in 200 ms, 10 dB by 300 ms, then fades out within 30 ms, under the next note
    damper,    // a damper on the string: 30 dB down within 200 ms, out by 250 ms
    stopped    // the next note on the same string stops it within 15 ms
};

struct Sound
{
    std::vector<double> harmonicDb;   // level of harmonic h + 1 relative to the fundamental
    double noteAmplitude = 0.08;      // of each note's fundamental at its start
    double vibratoHz = 0.0, vibratoCents = 0.0;
    std::vector<double> voiceCents { 0.0 };
    double attackSeconds = 0.01;
    double decayDbPerSecond = 0.0;            // of the fundamental; 0 for sustained tones
    double decayDbPerSecondPerHarmonic = 0.0; // upper partials die faster
    double inharmonicity = 0.0;               // partial n lies at n f sqrt (1 + B n^2)
    Release release = Release::sung;
};

inline Sound soundOf (Instrument instrument)
{
    Sound s;
    switch (instrument)
    {
        case Instrument::organ:
            s.harmonicDb = { 0, -4, -8, -12, -15, -20, -22, -26 };
            break;
        case Instrument::strings:
            s.harmonicDb = { 0, -3, -9, -6, -13, -15, -19, -16, -23, -25, -29, -31 };
            s.vibratoHz = 6.0;
            s.vibratoCents = 15.0;
            s.attackSeconds = 0.06;
            break;
        case Instrument::choir:
            s.harmonicDb = { 0, -7, -17, -25, -32, -37, -41, -38, -46, -50 };
            s.noteAmplitude = 0.04;
            s.vibratoHz = 5.5;
            s.vibratoCents = 20.0;
            s.voiceCents = { -9.0, 0.0, 8.0 };
            s.attackSeconds = 0.06;
            break;
        case Instrument::piano:
            s.harmonicDb = { 0, -3, -8, -11, -15, -18, -21, -25, -27, -30, -33, -36 };
            s.noteAmplitude = 0.12;
            s.attackSeconds = 0.002;
            s.decayDbPerSecond = 5.0;
            s.decayDbPerSecondPerHarmonic = 2.0;
            s.inharmonicity = 0.0004;
            s.release = Release::damper;
            break;
        case Instrument::electricPiano:
            s.harmonicDb = { 0, -9, -16, -24, -28, -34 };
            s.noteAmplitude = 0.15;
            s.attackSeconds = 0.002;
            s.decayDbPerSecond = 4.0;
            s.decayDbPerSecondPerHarmonic = 4.0;
            s.release = Release::damper;
            break;
        case Instrument::guitar:
            s.harmonicDb = { 0, -2, -6, -9, -12, -15, -18, -22, -25, -28 };
            s.noteAmplitude = 0.12;
            s.attackSeconds = 0.001;
            s.decayDbPerSecond = 7.0;
            s.decayDbPerSecondPerHarmonic = 2.5;
            s.inharmonicity = 0.00005;
            s.release = Release::stopped;
            break;
    }
    return s;
}

inline const char* name (Instrument instrument)
{
    switch (instrument)
    {
        case Instrument::organ: return "organ";
        case Instrument::strings: return "strings";
        case Instrument::choir: return "choir";
        case Instrument::piano: return "piano";
        case Instrument::electricPiano: return "electricPiano";
        case Instrument::guitar: return "guitar";
    }
    return "";
}

/** Where partial n (1, 2, ...) of a note at hz lies. */
inline double partialHz (const Sound& sound, double hz, int n)
{
    return n * hz * std::sqrt (1.0 + sound.inharmonicity * n * n);
}

/** Every partial of the notes, as far as they are synthesised. */
inline std::vector<double> partialsOf (Instrument instrument, const std::vector<double>& notesHz, double sampleRate)
{
    const Sound sound = soundOf (instrument);
    std::vector<double> all;
    for (const double hz : notesHz)
        for (int n = 1; n <= static_cast<int> (sound.harmonicDb.size()) && partialHz (sound, hz, n) < 0.45 * sampleRate; ++n)
            all.push_back (partialHz (sound, hz, n));
    return all;
}

/** Gain after the release began r seconds ago. */
inline double releaseGain (Release release, double r)
{
    switch (release)
    {
        case Release::sung:
        {
            if (r > 0.33)
                return 0.0;
            const double db = r < 0.2 ? -5.0 * r / 0.2 : -5.0 - 5.0 * std::min (r - 0.2, 0.1) / 0.1;
            return std::pow (10.0, db / 20.0) * (r > 0.3 ? 1.0 - (r - 0.3) / 0.03 : 1.0);
        }
        case Release::damper:
            return r > 0.25 ? 0.0 : std::pow (10.0, -150.0 * r / 20.0) * (r > 0.2 ? 1.0 - (r - 0.2) / 0.05 : 1.0);
        case Release::stopped:
            return std::max (0.0, 1.0 - r / 0.015);
    }
    return 0.0;
}

/** Adds one note at hz, struck or begun at startSeconds and released at endSeconds (or held to
    the end of x). phaseSeed sets its vibrato and starting phases, so notes do not move in step. */
inline void addNote (std::vector<float>& x, double sampleRate, Instrument instrument, double hz, double startSeconds,
                     double endSeconds, double phaseSeed)
{
    const Sound sound = soundOf (instrument);
    const auto start = static_cast<size_t> (startSeconds * sampleRate);
    for (size_t v = 0; v < sound.voiceCents.size(); ++v)
    {
        const double voiceHz = hz * std::pow (2.0, sound.voiceCents[v] / 1200.0);
        const double vibratoHz = sound.vibratoHz * (1.0 + 0.09 * static_cast<double> (v) + 0.05 * phaseSeed);
        const double vibratoPhase = phaseSeed + 2.1 * static_cast<double> (v);
        double phase = 0.37 * static_cast<double> (v) + phaseSeed;
        // Each partial's level, and what one sample of decay multiplies it by.
        std::vector<double> level, decayStep, stretch;
        for (int h = 1; h <= static_cast<int> (sound.harmonicDb.size()) && voiceHz * partialHz (sound, 1.0, h) < 0.45 * sampleRate; ++h)
        {
            level.push_back (std::pow (10.0, sound.harmonicDb[static_cast<size_t> (h - 1)] / 20.0));
            const double dbPerSecond = sound.decayDbPerSecond + sound.decayDbPerSecondPerHarmonic * (h - 1);
            decayStep.push_back (std::pow (10.0, -dbPerSecond / 20.0 / sampleRate));
            stretch.push_back (partialHz (sound, 1.0, h));
        }
        for (size_t n = start; n < x.size(); ++n)
        {
            const double t = static_cast<double> (n - start) / sampleRate;
            const double sinceRelease = static_cast<double> (n) / sampleRate - endSeconds;
            const double held = sinceRelease < 0.0 ? 1.0 : releaseGain (sound.release, sinceRelease);
            if (held <= 0.0)
                break;
            const double cents = sound.vibratoCents * std::sin (twoPi * vibratoHz * t + vibratoPhase);
            phase += twoPi * voiceHz * std::pow (2.0, cents / 1200.0) / sampleRate;
            const double attack = std::min (1.0, t / sound.attackSeconds);
            double sum = 0.0;
            for (size_t h = 0; h < level.size(); ++h)
            {
                sum += level[h] * std::sin (stretch[h] * phase + 0.7 * static_cast<double> (h + 1));
                level[h] *= decayStep[h];
            }
            x[n] += static_cast<float> (sound.noteAmplitude * attack * held * sum);
        }
    }
}

/** Two chords (or notes): the first from 0, the second from changeSeconds, to the end. A note
    in both that is held is one note sounding on; any other note of the first chord is released
    as the second begins, and a note struck again starts again. */
struct Change
{
    std::vector<double> firstHz, secondHz;
    bool holdCommonNotes = true;
};

struct Phrase
{
    std::vector<float> earlierAlone;   // what the first chord leaves: the notes released at the change
    std::vector<float> laterAlone;     // the rest: the notes that sound after the change
    std::vector<float> whole;
    std::vector<double> newPartialsHz; // every partial sounding after the change
};

inline Phrase play (double sampleRate, Instrument instrument, const Change& change, double changeSeconds, double totalSeconds)
{
    Phrase p;
    const auto length = static_cast<size_t> (totalSeconds * sampleRate);
    p.whole.assign (length, 0.0f);
    p.earlierAlone.assign (length, 0.0f);
    const auto isIn = [] (double hz, const std::vector<double>& chord) {
        return std::any_of (chord.begin(), chord.end(), [hz] (double other) { return std::abs (other - hz) < 0.01; });
    };

    double seed = 0.0;
    for (const double hz : change.firstHz)
    {
        seed += 0.9;
        const bool held = change.holdCommonNotes && isIn (hz, change.secondHz);
        addNote (p.whole, sampleRate, instrument, hz, 0.0, held ? totalSeconds : changeSeconds, seed);
        if (! held)
            addNote (p.earlierAlone, sampleRate, instrument, hz, 0.0, changeSeconds, seed);
    }
    for (const double hz : change.secondHz)
    {
        seed += 1.3;
        if (! (change.holdCommonNotes && isIn (hz, change.firstHz)))
            addNote (p.whole, sampleRate, instrument, hz, changeSeconds, totalSeconds, seed);
    }
    p.laterAlone.resize (length);
    for (size_t n = 0; n < length; ++n)
        p.laterAlone[n] = p.whole[n] - p.earlierAlone[n];
    p.newPartialsHz = partialsOf (instrument, change.secondHz, sampleRate);
    return p;
}

} // namespace performedchords
