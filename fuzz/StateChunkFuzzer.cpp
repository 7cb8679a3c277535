// The host's state chunk as the processor reads it (setStateInformation): any bytes, any length.

#include "FuzzSupport.h"

#include <climits>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::initialiseJuce();
    static auto* processor = new TarnwellAudioProcessor();

    if (size > static_cast<size_t> (INT_MAX))
        return 0;

    processor->setStateInformation (data, static_cast<int> (size));
    fuzzsupport::expectSoundProcessor (*processor);
    return 0;
}
