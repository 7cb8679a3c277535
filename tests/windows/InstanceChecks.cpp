/*
 * Checks one instance's buses, stereo activation, tail length, impulse response and parameter
 * list, then applies automation, saves the state and restores it into a second instance whose
 * state, controller values and output are checked again. Every check goes to the shared report,
 * and a failed creation or activation ends the run early because the later steps depend on it.
 * Audio is held as one float vector per channel at 48 kHz and fed in 512-sample blocks.
 */
#include "WindowsHostChecks.h"

#include "HostObjects.h"
#include "PluginInstance.h"

#include <cmath>
#include <cstring>
#include <map>

namespace tarnwell::wintest
{
using namespace Steinberg;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The parameter names a host shows, in the plug-in's parameter order.
const char* const expectedTitles[] = { "Type", "Pre-Delay", "Size", "Decay", "Damping", "Character",
                                       "Modulation", "Width", "Low Cut", "High Cut", "Smart",
                                       "Smart Strength", "Duck", "Dry/Wet", "Output Gain" };
constexpr int numExpectedTitles = (int) (sizeof (expectedTitles) / sizeof (expectedTitles[0]));

// A tail exists when it is louder than this (a 30 % wet reverb of a full-scale impulse
// sits around -40 dBFS early on; this is 40 dB below that).
constexpr double audibleTailRms = 1.0e-4;
// Between the two windows (1.9 s apart) a 2.2 s reverb time gives about 52 dB of decay;
// 20 dB leaves room for any of the algorithms' modulation and build-up.
constexpr double minimumDecayRatio = 10.0;
// Decay moves in 0.01 s steps; near the value used below that is well inside 0.01 normalised.
constexpr double normalisedTolerance = 0.01;

// Averages the squares over both channels between the two times, with the end clamped to the
// audio's length, and the divisor assumes exactly two channels; for 0.1 to 0.4 s that is samples
// 4800 to 19200, so 14400 frames and 28800 squares.
double rms (const std::vector<std::vector<float>>& audio, double startSeconds, double endSeconds)
{
    const auto first = (size_t) (startSeconds * sampleRate);
    const auto last = std::min ((size_t) (endSeconds * sampleRate), audio[0].size());
    double sum = 0.0;
    for (const auto& channel : audio)
        for (size_t i = first; i < last; ++i)
            sum += (double) channel[i] * channel[i];
    return std::sqrt (sum / (double) (2 * (last - first)));
}

bool allFinite (const std::vector<std::vector<float>>& audio)
{
    for (const auto& channel : audio)
        for (auto sample : channel)
            if (! std::isfinite (sample))
                return false;
    return true;
}

// Both channels start with one full-scale sample and are silent after it; 3.2 s gives 153600
// samples, exactly 300 blocks of 512.
std::vector<std::vector<float>> stereoImpulse (double seconds)
{
    std::vector<std::vector<float>> audio (2, std::vector<float> ((size_t) (seconds * sampleRate)));
    audio[0][0] = audio[1][0] = 1.0f;
    return audio;
}

// Walks every parameter the controller reports, checking the first fifteen titles in order along
// with their automation flag, and requires any later one to be the bypass. The returned map goes
// from title to ID; a repeated title keeps the last ID, and looking up an absent title inserts it
// and yields ID 0.
std::map<std::string, Vst::ParamID> checkParameters (CheckReport& report, Vst::IEditController& controller)
{
    std::map<std::string, Vst::ParamID> idsByTitle;
    const auto count = controller.getParameterCount();
    // JUCE adds its own bypass switch behind the plug-in's parameters.
    report.check (count == numExpectedTitles + 1, "fifteen parameters and the bypass",
                  "got " + std::to_string (count));

    int automatable = 0;
    for (int32 i = 0; i < count; ++i)
    {
        Vst::ParameterInfo info {};
        controller.getParameterInfo (i, info);
        const auto title = toAscii (info.title);
        idsByTitle[title] = info.id;

        if (i < numExpectedTitles)
        {
            report.check (title == expectedTitles[i], "parameter " + std::to_string (i + 1) + " title",
                          "got \"" + title + "\", expected \"" + expectedTitles[i] + "\"");
            automatable += (info.flags & Vst::ParameterInfo::kCanAutomate) != 0 ? 1 : 0;
        }
        else
        {
            report.check ((info.flags & Vst::ParameterInfo::kIsBypass) != 0, "last parameter is the bypass",
                          "got \"" + title + "\"");
        }
    }
    report.check (automatable == numExpectedTitles, "all fifteen parameters are automatable");

    Vst::String128 text {};
    const auto decayId = idsByTitle["Decay"];
    // The text is formatted from the controller's current normalised value, so this reads the
    // default only because nothing has changed the parameters yet.
    controller.getParamStringByValue (decayId, controller.getParamNormalized (decayId), text);
    report.check (toAscii (text) == "2.20 s", "default decay reads 2.20 s", "got \"" + toAscii (text) + "\"");
    return idsByTitle;
}

void checkImpulseResponse (CheckReport& report, PluginInstance& instance)
{
    ParameterChanges noChanges;
    // The whole impulse runs with an empty change list, so the plug-in's defaults shape the tail.
    const auto output = instance.process (stereoImpulse (3.2), blockSize, noChanges);
    if (! report.check (! output.empty(), "processes an impulse at 48 kHz"))
        return;

    report.check (allFinite (output), "output is finite");
    // Three windows: the early reverb, one about 1.9 s later, and the last 0.1 s, which ends
    // exactly at the end of the 153600 samples.
    const auto early = rms (output, 0.1, 0.4);
    const auto late = rms (output, 2.0, 2.3);
    const auto end = rms (output, 3.1, 3.2);
    report.check (early > audibleTailRms, "impulse leaves a reverb tail", "early RMS " + std::to_string (early));
    // The late window must be more than ten times quieter than the early one, and the final window
    // quieter still; an early RMS of 0.01 needs a late one under 0.001.
    report.check (late * minimumDecayRatio < early && end < late, "tail decays",
                  "RMS " + std::to_string (early) + ", " + std::to_string (late) + ", " + std::to_string (end));
}
} // namespace

void checkInstances (CheckReport& report, IPluginFactory& factory, const TUID componentClass, FUnknown* hostContext)
{
    PluginInstance first (factory, componentClass, hostContext);
    if (! report.check (first.setupError().empty(), "first instance is created and connected", first.setupError()))
        return;

    auto& component = *first.component;
    report.check (component.getBusCount (Vst::kAudio, Vst::kInput) == 1
                      && component.getBusCount (Vst::kAudio, Vst::kOutput) == 1,
                  "one audio input bus and one audio output bus");
    report.check (component.getBusCount (Vst::kEvent, Vst::kInput) == 0, "no MIDI input");

    Vst::SpeakerArrangement monoIn = Vst::SpeakerArr::kMono, monoOut = Vst::SpeakerArr::kMono;
    // The check passes on any result other than kResultTrue; activateStereo sets the buses to
    // stereo afterwards.
    report.check (first.processor->setBusArrangements (&monoIn, 1, &monoOut, 1) != kResultTrue, "mono is refused");

    // Activation must succeed before the tail length is asked for; 3.09 s at 48 kHz is the 148320
    // samples checked next.
    if (! report.check (first.activateStereo (sampleRate, blockSize), "stereo at 48 kHz activates"))
        return;

    // Pre-delay 30 ms + 1.3 x decay 2.2 s + 0.2 s = 3.09 s.
    report.check (first.processor->getTailSamples() == 148320, "tail length is 3.09 s",
                  "got " + std::to_string (first.processor->getTailSamples()) + " samples");

    // Runs before any automation, so both the impulse and the decay text are checked against fresh
    // defaults.
    checkImpulseResponse (report, first);
    // The IDs come from the first controller and are reused for the second instance, so both
    // instances must number their parameters alike.
    auto ids = checkParameters (report, *first.controller);

    // Automation as a host sends it, so the saved state differs from a fresh one.
    const double decayNormalised = 0.75;
    ParameterChanges changes;
    changes.add (ids["Decay"], decayNormalised);
    changes.add (ids["Type"], 0.0);
    // 0.1 s is 4800 samples, which is nine blocks of 512 and one of 192, and the two changes are
    // delivered only in the first block; the output is discarded.
    first.process (stereoImpulse (0.1), blockSize, changes);

    const auto saved = first.saveState();
    // Only the size and the first four bytes, the chunk's tag, are checked.
    report.check (saved.size() > 8 && std::memcmp (saved.data(), "VC2!", 4) == 0,
                  "state is JUCE's binary XML chunk", std::to_string (saved.size()) + " bytes");

    PluginInstance second (factory, componentClass, hostContext);
    if (! report.check (second.setupError().empty(), "second instance is created and connected", second.setupError()))
        return;
    report.check (second.activateStereo (sampleRate, blockSize), "second instance activates");
    // This is taken before the restore, so it shows the automation changed the state; without it
    // the round trip below would prove nothing.
    report.check (second.saveState() != saved, "a fresh instance's state differs from the automated one");

    report.check (second.restoreState (saved), "state restores into the second instance");
    report.check (second.saveState() == saved, "second instance saves the same state back");

    const auto restoredDecay = second.controller->getParamNormalized (ids["Decay"]);
    report.check (std::abs (restoredDecay - decayNormalised) < normalisedTolerance,
                  "second controller shows the restored decay", "got " + std::to_string (restoredDecay));
    // The comparison is exact because Type was sent as exactly 0.0.
    report.check (second.controller->getParamNormalized (ids["Type"]) == 0.0, "second controller shows Room");

    ParameterChanges noChanges;
    // Only that the instance processes and its output stays finite is checked.
    const auto restoredOutput = second.process (stereoImpulse (0.5), blockSize, noChanges);
    report.check (! restoredOutput.empty() && allFinite (restoredOutput), "restored instance processes finitely");
}

} // namespace tarnwell::wintest
