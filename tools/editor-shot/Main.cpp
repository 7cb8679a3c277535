// Writes the whole editor, as a host would show it, to PNG files at 100 % and 200 %:
//   tarnwell-editor-shot [folder]     ->  folder/editor-100.png, folder/editor-200.png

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
    for (const int percent : { 100, 200 })
    {
        window.setZoomPercent (percent);
        const auto file = folder.getChildFile ("editor-" + juce::String (percent) + ".png");
        if (! editorimages::writePng (editorimages::paintWindow (window), file))
            return 1;
    }
    return 0;
}
