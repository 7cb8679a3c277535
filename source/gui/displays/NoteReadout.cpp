/*
 * Shows the dry note SMART detects, its tuning in cents, its frequency and the clash cut.
 * showAnalysis is the per-tick entry point: it compares a few raw inputs with the last formatted
 * ones, and only on a difference builds a Reading through readingFrom and passes it to setReading.
 * setReading repaints when a text changes, the needle moves by more than a cent, or the cut
 * crosses the pink threshold. paint draws only from the shown reading, over kept glass and
 * captions. A direct call to setReading drops the remembered inputs, so the next showAnalysis
 * formats again.
 */
#include "gui/displays/NoteReadout.h"

#include "gui/access/DescribedHandler.h"
#include "gui/access/DisplayTexts.h"
#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"
#include "gui/look/PanelDrawing.h"

#include <cmath>

namespace tarnwell
{
namespace
{
// These are indexed by MIDI note modulo 12, starting at C.
const char* const noteNames[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr float lowestNamedHz = 20.0f;
constexpr float clashShownAboveDb = -0.5f;   // a cut deeper than this is shown in pink
} // namespace

NoteReadout::NoteReadout()
{
    setOpaque (true);
}
NoteReadout::~NoteReadout() = default;

NoteReadout::Reading NoteReadout::readingFrom (const SmartSnapshot& copy, bool smartOn)
{
    Reading reading;
    reading.frequencyText = "no pitch";
    if (copy.pitchValid && copy.noteHz > lowestNamedHz)
    {
        // 440 Hz is MIDI 69. For example, 450 Hz gives 69.39: note 69 (A4) at +38.9 cents. 261.63
        // Hz gives 60.0, which is C4.
        const double semitones = 12.0 * std::log2 (copy.noteHz / 440.0) + 69.0;
        const int midi = juce::roundToInt (semitones);
        reading.cents = static_cast<float> ((semitones - midi) * 100.0);
        // The double modulo keeps the index within 0 to 11 even for a negative number. The octave
        // is midi / 12 − 1, so 60 reads as 4.
        reading.noteText = juce::String (noteNames[(midi % 12 + 12) % 12]) + juce::String (midi / 12 - 1);
        reading.frequencyText = juce::String (copy.noteHz, 1) + " Hz";
        reading.hasPitch = true;
    }

    reading.smartOn = smartOn;
    if (smartOn)
    {
        // Anything above 0 dB is shown as 0, never as a boost.
        reading.cutDb = juce::jmin (copy.clashCutDb, 0.0f);
        // Rounded to the shown decimal first, and + 0 so that a tiny cut never reads "-0.0".
        reading.cutText = juce::String (std::round (reading.cutDb * 10.0f) / 10.0f + 0.0f, 1) + " dB";
    }
    else
    {
        reading.cutText = "OFF";
    }
    return reading;
}

bool NoteReadout::setReading (const Reading& reading)
{
    // A reading set from outside no longer matches the remembered inputs, so they are dropped.
    shownInputs.reset();
    // Cuts of -0.46 and -0.54 dB read the same but take different colours.
    const bool changed = reading.noteText != shown.noteText || reading.frequencyText != shown.frequencyText
                         || reading.cutText != shown.cutText || reading.hasPitch != shown.hasPitch
                         || reading.smartOn != shown.smartOn || std::abs (reading.cents - shown.cents) > 1.0f
                         || (reading.cutDb < clashShownAboveDb) != (shown.cutDb < clashShownAboveDb);
    if (! changed)
        return false;
    shown = reading;
    repaint();
    return true;
}

bool NoteReadout::showAnalysis (const SmartSnapshot& copy, bool smartOn)
{
    // Formatting the texts costs more than the rest of a tick; without a note they rarely change.
    Inputs inputs;
    inputs.pitched = copy.pitchValid && copy.noteHz > lowestNamedHz;
    // The frequency is zeroed without a pitch, and the cut is zeroed while SMART is off, so values
    // that are not shown cause no reformatting.
    inputs.noteHz = inputs.pitched ? copy.noteHz : 0.0f;
    inputs.smartOn = smartOn;
    inputs.cutDb = smartOn ? copy.clashCutDb : 0.0f;
    if (shownInputs == inputs)
        return false;
    // setReading resets shownInputs, so they are stored only after it returns.
    const bool changed = setReading (readingFrom (copy, smartOn));
    shownInputs = inputs;
    return changed;
}

void NoteReadout::paint (juce::Graphics& g)
{
    const float innerWidth = juce::jmax (static_cast<float> (getWidth()) - 20.0f, 0.0f);
    const float innerHeight = juce::jmax (static_cast<float> (getHeight()) - 12.0f, 0.0f);
    // The inner area leaves a 10-pixel margin on each side and 6 pixels top and bottom. The left
    // column takes 54 % of the width.
    const float leftWidth = 0.54f * innerWidth;
    const float rightX = leftWidth + 10.0f, rightWidth = innerWidth - leftWidth;

    // Each column hands out the inner height top-down, each line taking at most its own share.
    float leftRest = innerHeight;
    // For example, with an inner height of 40, the caption gets 12 and the note 28 instead of 30,
    // leaving nothing for the bar.
    const auto takeLeft = [&leftRest] (float wanted) { const float got = juce::jmin (leftRest, wanted); leftRest -= got; return got; };
    float rightRest = innerHeight;
    const auto takeRight = [&rightRest] (float wanted) { const float got = juce::jmin (rightRest, wanted); rightRest -= got; return got; };

    const juce::Rectangle<float> noteCaption (10.0f, 6.0f, leftWidth, takeLeft (12.0f));
    const juce::Rectangle<float> note (10.0f, noteCaption.getBottom(), leftWidth, takeLeft (30.0f));
    // The tuning bar spans -50 to +50 cents; the needle stops at its ends.
    const juce::Rectangle<float> bar (10.0f, note.getBottom() + 2.0f, juce::jmax (leftWidth - 6.0f, 0.0f),
                                      juce::jmax (juce::jmin (leftRest, 8.0f) - 4.0f, 0.0f));
    const juce::Rectangle<float> frequency (rightX, 6.0f, rightWidth, takeRight (16.0f));
    const float gap = takeRight (4.0f);
    // The cut caption sits below the frequency line and the gap taken after it.
    const juce::Rectangle<float> cutCaption (rightX, frequency.getBottom() + gap, rightWidth, takeRight (12.0f));
    const juce::Rectangle<float> cut (rightX, cutCaption.getBottom(), rightWidth, takeRight (20.0f));

    // The glass and the captions never change: they are kept.
    backdrop.draw (g, *this,
                   [&] (juce::Graphics& cached)
                   {
                       drawScreen (cached, getLocalBounds().toFloat(), 5.0f);
                       cached.setColour (Palette::inkDim);
                       cached.setFont (stencilFont (9.0f));
                       cached.drawText ("DRY NOTE", noteCaption, juce::Justification::centredLeft, true);
                       cached.drawText ("CLASH CUT", cutCaption, juce::Justification::centredRight, true);
                   });

    // Without a pitch, the note text is drawn dimmed.
    g.setColour (shown.hasPitch ? Palette::accent.brighter (0.2f) : withAlphaByte (Palette::inkDim, 128));
    g.setFont (monoFont (24.0f));
    g.drawText (shown.noteText, note, juce::Justification::centredLeft, true);

    g.setColour (Palette::background.brighter (0.08f));
    g.fillRoundedRectangle (bar, 2.0f);
    g.setColour (withAlphaByte (Palette::ink, 64));
    // This tick marks 0 cents at the bar's centre.
    g.fillRect (bar.getCentreX() - 0.5f, bar.getY() - 1.0f, 1.0f, bar.getHeight() + 2.0f);
    if (shown.hasPitch)
    {
        // For example, +25 cents puts the needle halfway from the centre to the right end. Beyond
        // ±50 cents it rests at an end.
        const float needleX = bar.getCentreX() + bar.getWidth() / 2.0f * juce::jlimit (-1.0f, 1.0f, shown.cents / 50.0f);
        g.setColour (Palette::cyan);
        g.fillRoundedRectangle (needleX - 2.0f, bar.getY() - 1.5f, 4.0f, bar.getHeight() + 3.0f, 1.5f);
    }

    g.setColour (shown.hasPitch ? Palette::ink : withAlphaByte (Palette::inkDim, 153));
    g.setFont (boldFont (12.5f));
    g.drawText (shown.frequencyText, frequency, juce::Justification::centredRight, true);

    // The cut is dim while SMART is off, and pink only when it is deeper than -0.5 dB.
    if (! shown.smartOn)
        g.setColour (withAlphaByte (Palette::inkDim, 153));
    else
        g.setColour (shown.cutDb < clashShownAboveDb ? Palette::pink : withAlphaByte (Palette::ink, 204));
    g.setFont (boldFont (17.0f));
    g.drawText (shown.cutText, cut, juce::Justification::centredRight, true);
}

std::unique_ptr<juce::AccessibilityHandler> NoteReadout::createAccessibilityHandler()
{
    // A screen reader hears the shown reading, the same as what paint draws.
    return makeDescribedHandler (*this, { juce::AccessibilityRole::staticText,
                                          [this] { return spoken::noteReadout (shown.noteText, shown.hasPitch, shown.smartOn, shown.cutDb); },
                                          {}, {}, {} });
}

} // namespace tarnwell
