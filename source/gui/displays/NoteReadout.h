#pragma once

#include "dsp/smart/SmartSnapshot.h"
#include "gui/look/CachedBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tarnwell
{

/** The note SMART hears in the dry signal, its tuning against equal temperament, its frequency
    and the clash cut SMART applies. */
class NoteReadout : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Everything the readout shows. */
    struct Reading
    {
        juce::String noteText { "--" };
        juce::String frequencyText;
        juce::String cutText;
        float cents = 0.0f;
        float cutDb = 0.0f;
        bool hasPitch = false;
        bool smartOn = false;
    };

    NoteReadout();
    ~NoteReadout() override;

    /** Names the note of an analysis copy (A4 = 440 Hz) and formats its frequency and cut. */
    static Reading readingFrom (const SmartSnapshot& copy, bool smartOn);

    /** Stores and repaints when a text, a flag or the cut's colour changed or the tuning moved
        by more than a cent. Returns whether it repainted. */
    bool setReading (const Reading& reading);

    /** Shows an analysis copy as readingFrom names it, formatting the texts only when what the
        readout shows from the copy changed. Returns whether it repainted. */
    bool showAnalysis (const SmartSnapshot& copy, bool smartOn);
    const Reading& getReading() const noexcept { return shown; }

    void paint (juce::Graphics& g) override;

private:
    // A screen reader reads what the display shows as a short text.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    /** The parts of an analysis copy that the reading is made from. */
    struct Inputs
    {
        bool pitched = false, smartOn = false;
        float noteHz = 0.0f, cutDb = 0.0f;
        bool operator== (const Inputs& other) const noexcept
        {
            return pitched == other.pitched && smartOn == other.smartOn && noteHz == other.noteHz && cutDb == other.cutDb;
        }
    };

    Reading shown;
    std::optional<Inputs> shownInputs;   // what the shown reading was made from, when it came from a copy
    CachedBackdrop backdrop;   // the glass and the two captions

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteReadout)
};

} // namespace tarnwell
