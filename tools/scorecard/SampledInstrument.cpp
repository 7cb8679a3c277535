/*
 * Renders a phrase of key steps on a General MIDI sound font through FluidSynth into a stereo
 * float signal. The constructor sets up the synth once, with its own reverb and chorus off. Each
 * play call resets the synth, picks the program and walks the steps, sending note-offs and
 * note-ons at each step boundary and writing samples up to that step's end. Synth owns the library
 * handles and frees them when the instrument is destroyed.
 */
#include "SampledInstrument.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace scorecard
{

namespace
{
constexpr int channel = 0;
constexpr int velocity = 100;
// The synth's master gain: a single note peaks around -12 dBFS, a four-voice chord near -3 dBFS.
constexpr double synthGain = 0.5;
} // namespace

struct SampledInstrument::Synth
{
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int soundFont = -1;

    // The synth is deleted before the settings it was created from. If the constructor throws
    // after the unique_ptr is made, this destructor still runs and frees whatever had been
    // created.
    ~Synth()
    {
        if (synth != nullptr)
            delete_fluid_synth (synth);
        if (settings != nullptr)
            delete_fluid_settings (settings);
    }
};

SampledInstrument::SampledInstrument (const std::string& soundFontPath, double sampleRate)
    : synth (std::make_unique<Synth>()), rate (sampleRate)
{
    // The library's own messages would interleave with the table; errors come back as results.
    for (const int level : { FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG })
        fluid_set_log_function (level, nullptr, nullptr);

    synth->settings = new_fluid_settings();
    fluid_settings_setnum (synth->settings, "synth.sample-rate", sampleRate);
    fluid_settings_setnum (synth->settings, "synth.gain", synthGain);
    fluid_settings_setint (synth->settings, "synth.reverb.active", 0);
    fluid_settings_setint (synth->settings, "synth.chorus.active", 0);
    fluid_settings_setint (synth->settings, "synth.polyphony", 256);
    synth->synth = new_fluid_synth (synth->settings);
    if (synth->synth == nullptr)
        throw std::runtime_error ("cannot start the synthesiser");
    synth->soundFont = fluid_synth_sfload (synth->synth, soundFontPath.c_str(), 1);
    if (synth->soundFont == FLUID_FAILED)
        throw std::runtime_error ("cannot load the sound font " + soundFontPath);
}

SampledInstrument::~SampledInstrument() = default;

StereoSignal SampledInstrument::play (int program, const std::vector<PhraseStep>& steps)
{
    // The reset clears notes and state left from the previous phrase, so each call starts silent.
    // The program is taken from bank 0.
    fluid_synth_system_reset (synth->synth);
    fluid_synth_program_select (synth->synth, channel, synth->soundFont, 0, program);

    double total = 0.0;
    for (const auto& step : steps)
        total += step.seconds;
    // The output length is the sum of the step durations. The final note-offs write nothing, so
    // release tails past that point are not in the signal.
    const auto length = static_cast<size_t> (std::lround (total * rate));
    StereoSignal out { std::vector<float> (length), std::vector<float> (length) };

    std::vector<int> sounding;
    size_t written = 0;
    double stepEnd = 0.0;
    // Runs one pass more than there are steps. That last pass has no keys, so it releases
    // everything.
    for (size_t s = 0; s <= steps.size(); ++s)
    {
        // At a step's start: release what it does not hold, strike what is new (or everything
        // when it is struck again). The last pass releases all.
        const std::vector<int> next = s < steps.size() ? steps[s].keys : std::vector<int> {};
        const bool restrike = s < steps.size() && steps[s].restrike;
        for (const int key : sounding)
            if (restrike || std::find (next.begin(), next.end(), key) == next.end())
                fluid_synth_noteoff (synth->synth, channel, key);
        for (const int key : next)
            if (restrike || std::find (sounding.begin(), sounding.end(), key) == sounding.end())
                fluid_synth_noteon (synth->synth, channel, key, velocity);
        sounding = next;
        if (s == steps.size())
            break;

        stepEnd += steps[s].seconds;
        // The end sample comes from the running total rather than from each step's own length, so
        // rounding does not drift, and it is clamped to length. Steps of 0.5 s at 48000 Hz end at
        // samples 24000, 48000 and so on.
        const auto until = std::min (length, static_cast<size_t> (std::lround (stepEnd * rate)));
        if (until > written)
            fluid_synth_write_float (synth->synth, static_cast<int> (until - written), out.left.data() + written, 0, 1,
                                     out.right.data() + written, 0, 1);
        written = std::max (written, until);
    }
    return out;
}

} // namespace scorecard
