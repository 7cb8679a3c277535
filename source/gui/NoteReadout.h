#pragma once

#include "dsp/SmartSnapshot.h"
#include "gui/CachedBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

    /** Stores and repaints when a text or flag changed or the tuning moved by more than a cent.
        Returns whether it repainted. */
    bool setReading (const Reading& reading);
    const Reading& getReading() const noexcept { return shown; }

    void paint (juce::Graphics& g) override;

private:
    Reading shown;
    CachedBackdrop backdrop;   // the glass and the two captions

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteReadout)
};

} // namespace tarnwell
