#pragma once

// Two-note phrases with what real performances have and clean test tones lack: weak upper
// harmonics, vibrato, detuned voices, and a first note whose release overlaps the second.

#include <algorithm>
#include <cmath>
#include <vector>

namespace performednotes
{

constexpr double twoPi = 6.283185307179586;

/** What kind of note is played; the spectrum and motion of each are described in noteShape. */
enum class Material
{
    voice,      // a sung "ooh": strong low harmonics, harmonics 5..8 some 30..40 dB down, vibrato
    choir,      // three such voices, a few cents apart, each with its own vibrato
    stringLike, // a bowed string: many strong harmonics with an uneven body response, vibrato
    synthetic   // a clean harmonic tone (1/h, six partials) that starts and stops at once
};

struct NoteShape
{
    std::vector<double> harmonicDb;   // level of harmonic h + 1 relative to the fundamental
    double fundamentalAmplitude = 0.25;
    double vibratoHz = 0.0, vibratoCents = 0.0;
    std::vector<double> voiceCents { 0.0 };   // detuning of each voice; more than one makes a choir
    double attackSeconds = 0.005;
    bool releaseOverlaps = true;              // the first note fades under the second for 300 ms
};

inline NoteShape noteShape (Material material)
{
    NoteShape s;
    switch (material)
    {
        case Material::voice:
        case Material::choir:
            s.harmonicDb = { 0, -7, -17, -25, -32, -37, -41, -38, -46, -50 };
            s.vibratoHz = 5.5;
            s.vibratoCents = 20.0;
            s.attackSeconds = 0.04;
            if (material == Material::choir)
            {
                s.voiceCents = { -9.0, 0.0, 8.0 };
                s.fundamentalAmplitude = 0.12;
            }
            break;
        case Material::stringLike:
            s.harmonicDb = { 0, -3, -9, -6, -13, -15, -19, -16, -23, -25, -29, -31 };
            s.fundamentalAmplitude = 0.2;
            s.vibratoHz = 6.0;
            s.vibratoCents = 15.0;
            s.attackSeconds = 0.03;
            break;
        case Material::synthetic:
            for (int h = 1; h <= 6; ++h)
                s.harmonicDb.push_back (-20.0 * std::log10 (h));
            s.releaseOverlaps = false;
            break;
    }
    return s;
}

inline const char* name (Material material)
{
    switch (material)
    {
        case Material::voice: return "voice";
        case Material::choir: return "choir";
        case Material::stringLike: return "stringLike";
        case Material::synthetic: return "synthetic";
    }
    return "";
}

/** Gain of a note that starts at 0 and ends (or begins its release) at holdSeconds. A release
    falls to -5 dB after 200 ms and -10 dB after 300 ms, then fades out within 30 ms, as a
    voice or a sample's release does under the next note. */
inline double envelopeAt (const NoteShape& shape, double t, double holdSeconds, bool released)
{
    const double attack = std::min (1.0, t / shape.attackSeconds);
    if (t < holdSeconds)
        return attack;
    const double r = t - holdSeconds;
    if (! released)
        return attack * std::max (0.0, 1.0 - r / 0.005);
    double db = r < 0.2 ? -5.0 * r / 0.2 : -5.0 - 5.0 * (r - 0.2) / 0.1;
    double fade = 1.0;
    if (r > 0.3)
    {
        db = -10.0;
        fade = std::max (0.0, 1.0 - (r - 0.3) / 0.03);
    }
    return attack * std::pow (10.0, db / 20.0) * fade;
}

/** Adds one note at hz from startSeconds: it is held for holdSeconds and then released or cut.
    phaseSeed shifts the vibrato phases, so two notes do not wobble in step. */
inline void addNote (std::vector<float>& x, double sampleRate, Material material, double hz, double startSeconds,
                     double holdSeconds, bool released, double phaseSeed)
{
    const NoteShape shape = noteShape (material);
    const auto start = static_cast<size_t> (startSeconds * sampleRate);
    const double endSeconds = holdSeconds + (released && shape.releaseOverlaps ? 0.33 : 0.005);
    const auto length = std::min (static_cast<size_t> (endSeconds * sampleRate), x.size() - start);
    const bool releases = released && shape.releaseOverlaps;

    for (size_t v = 0; v < shape.voiceCents.size(); ++v)
    {
        const double voiceHz = hz * std::pow (2.0, shape.voiceCents[v] / 1200.0);
        const double vibratoHz = shape.vibratoHz * (1.0 + 0.09 * static_cast<double> (v));   // voices drift apart
        const double vibratoPhase = phaseSeed + 2.1 * static_cast<double> (v);
        double phase = 0.37 * static_cast<double> (v);   // the fundamental's phase, integrated
        for (size_t n = 0; n < length; ++n)
        {
            const double t = static_cast<double> (n) / sampleRate;
            const double cents = shape.vibratoCents * std::sin (twoPi * vibratoHz * t + vibratoPhase);
            phase += twoPi * voiceHz * std::pow (2.0, cents / 1200.0) / sampleRate;
            double sum = 0.0;
            for (size_t h = 0; h < shape.harmonicDb.size(); ++h)
            {
                const double harmonic = static_cast<double> (h + 1);
                if (voiceHz * harmonic > 0.45 * sampleRate)
                    break;
                sum += std::pow (10.0, shape.harmonicDb[h] / 20.0) * std::sin (harmonic * phase + 0.7 * harmonic);
            }
            x[start + n] += static_cast<float> (shape.fundamentalAmplitude * sum * envelopeAt (shape, t, holdSeconds, releases));
        }
    }
}

struct Phrase
{
    std::vector<float> firstNoteAlone, whole;
};

/** The first note for firstSeconds, then the second; the first one's release runs on under the
    second. Returns the first note alone as well as the whole phrase. */
inline Phrase twoNotes (double sampleRate, Material material, double firstHz, double secondHz, double firstSeconds,
                        double secondSeconds)
{
    Phrase p;
    p.whole.assign (static_cast<size_t> ((firstSeconds + secondSeconds) * sampleRate), 0.0f);
    addNote (p.whole, sampleRate, material, firstHz, 0.0, firstSeconds, true, 0.0);
    p.firstNoteAlone = p.whole;
    addNote (p.whole, sampleRate, material, secondHz, firstSeconds, secondSeconds - 0.005, false, 1.3);
    return p;
}

} // namespace performednotes
