/*
 * Turns display values into the short texts a screen reader speaks. Each public function joins
 * fixed words with numbers formatted here, and two helpers share the decibel formatting: one turns
 * a cut into a positive amount, the other turns a linear channel level into decibels or "silent".
 * Nothing here keeps state, so the functions can be called in any order.
 */
#include "gui/access/DisplayTexts.h"

#include <cmath>

namespace tarnwell::spoken
{
namespace
{
/** A cut in dB (0 or less) as a positive amount with one decimal: -4.24 gives "4.2 dB". */
juce::String cutAmount (float cutDb)
{
    const float amount = std::round (std::abs (cutDb) * 10.0f) / 10.0f;
    return juce::String (amount, 1) + " dB";
}

juce::String channelLevel (float linear)
{
    // The negated test also sends zero, negative levels and NaN to "silent". 1e-6 is -120 dB,
    // while 0.5 gives 20 * log10(0.5), about -6.0 dB.
    if (! (linear > 1.0e-6f))
        return "silent";
    return juce::String (20.0f * std::log10 (linear), 1) + " dB";
}
} // namespace

juce::String noteReadout (const juce::String& noteName, bool hasPitch, bool smartOn, float clashCutDb)
{
    const juce::String note = hasPitch ? noteName : juce::String ("no pitch");
    return note + ", " + (smartOn ? "clash cut " + cutAmount (clashCutDb) : juce::String ("SMART off"));
}

juce::String tailView (float preDelayMs, bool smartMinimum, float decaySeconds)
{
    // 2.2 s prints as "2.20 s", but 12.34 s prints as "12.3 s" because ten seconds or more keeps
    // only one decimal.
    const int decimals = decaySeconds < 10.0f ? 2 : 1;
    return "Pre-delay " + juce::String (juce::roundToInt (preDelayMs)) + " ms" + (smartMinimum ? " (SMART minimum)" : "")
           + ", RT60 " + juce::String (decaySeconds, decimals) + " s";
}

juce::String outputMeter (float leftLinear, float rightLinear)
{
    return "Left " + channelLevel (leftLinear) + ", right " + channelLevel (rightLinear);
}

juce::String eqResponse (const juce::String& lowCutText, const juce::String& highCutText)
{
    return "Low cut " + lowCutText + ", high cut " + highCutText;
}

juce::String harmonicScope (int numPartials, float deepestCutDb)
{
    const juce::String partials = numPartials > 0 ? juce::String (numPartials) + (numPartials == 1 ? " dry partial" : " dry partials")
                                                  : juce::String ("no dry partials");
    // Less than a twentieth of a decibel shows as nothing on the scope either.
    return partials + (deepestCutDb < -0.05f ? ", deepest cut " + cutAmount (deepestCutDb) : juce::String (", nothing cut"));
}

} // namespace tarnwell::spoken
