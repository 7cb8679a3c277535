// Writes the whole editor, as a host would show it, to PNG files at 100 % and 200 %, then again
// with the keyboard's focus ring on DECAY, as after Tab:
//   tarnwell-editor-shot [folder]     ->  folder/editor-100.png, folder/editor-200.png,
//                                         folder/editor-focus-100.png, folder/editor-focus-200.png

#include "EditorImages.h"

#include "plugin/PluginProcessor.h"
#include "gui/panel/TarnwellAudioProcessorEditor.h"
#include "gui/panel/ZoomableEditor.h"

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : ".");
    folder.createDirectory();

    TarnwellAudioProcessor processor;
    tarnwell::ZoomableEditor window (processor, std::make_unique<TarnwellAudioProcessorEditor> (processor),
                                     editorimages::largeScreen());
    const auto writeShots = [&] (const juce::String& name) {
        for (const int percent : { 100, 200 })
        {
            window.setZoomPercent (percent);
            const auto file = folder.getChildFile (name + "-" + juce::String (percent) + ".png");
            if (! editorimages::writePng (editorimages::paintWindow (window), file))
                return false;
        }
        return true;
    };
    if (! writeShots ("editor"))
        return 1;

    // The window is never on screen here, so the ring is pointed at the knob rather than
    // following a real focus.
    auto& panel = static_cast<TarnwellAudioProcessorEditor&> (*window.getContent());
    auto& focusMark = panel.getAccessibility().getFocusMark();
    focusMark.keyboardNavigationUsed();
    focusMark.follow (&panel.getKnob (tarnwell::layout::decayKnob)->slider);
    return writeShots ("editor-focus") ? 0 : 1;
}
