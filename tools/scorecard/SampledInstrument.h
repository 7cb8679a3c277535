#pragma once

#include <memory>
#include <string>
#include <vector>

// The scorecard's instruments: a General MIDI sound font played through libfluidsynth, notes
// given from code (no MIDI files), rendered dry (the synth's own reverb and chorus off).

namespace scorecard
{

struct StereoSignal
{
    std::vector<float> left, right;
};

/** One step of a phrase: the keys that sound during it and for how long. Keys that sound on
    from the step before are held, not struck again, unless restrike is set. */
struct PhraseStep
{
    std::vector<int> keys;
    double seconds = 1.5;
    bool restrike = false;
};

class SampledInstrument
{
public:
    /** Loads the sound font; throws std::runtime_error when it cannot. */
    SampledInstrument (const std::string& soundFontPath, double sampleRate);
    ~SampledInstrument();
    SampledInstrument (const SampledInstrument&) = delete;
    SampledInstrument& operator= (const SampledInstrument&) = delete;

    /** The phrase played on a General MIDI program (0-based), dry, from silence. */
    StereoSignal play (int program, const std::vector<PhraseStep>& steps);

private:
    struct Synth;
    std::unique_ptr<Synth> synth;
    double rate;
};

/** The Debian package's FluidR3 General MIDI sound font. */
inline constexpr const char* defaultSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

} // namespace scorecard
