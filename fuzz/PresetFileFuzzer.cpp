// A user preset file as loading and importing read it: the file parsed, validated and applied.

#include "FuzzSupport.h"

#include "presets/PresetStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::initialiseJuce();
    static auto* processor = new TarnwellAudioProcessor();
    // One scratch file per fuzzing process, so that parallel jobs never share it.
    static const juce::TemporaryFile scratch (".twpreset");
    const auto& file = scratch.getFile();

    if (! file.replaceWithData (data, size))
        return 0;

    tarnwell::FactoryPreset record;
    if (const auto document = tarnwell::PresetStore::parsePresetFile (file))
        if (processor->getPresetManager().readPresetXml (*document, record))
            processor->getPresetManager().applyPreset (record);

    fuzzsupport::expectSoundProcessor (*processor);
    return 0;
}
