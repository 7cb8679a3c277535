// The offline renderer's command line: what it writes, and how it refuses bad input.

#include "RenderToolRunner.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
// Each test gets its own empty temporary folder for inputs and outputs, removed in TearDown, so
// checks such as counting *.tmp files see only what one test made.
class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TARNWELL_RENDER_TOOL holds the path of the built renderer executable; without it every
        // test would fail for a reason that has nothing to do with the tool.
        ASSERT_TRUE (juce::File (TARNWELL_RENDER_TOOL).existsAsFile()) << "build the tarnwell-render target first";
        // createTempFile only picks an unused name; createDirectory then makes it a folder.
        folder = juce::File::createTempFile ("tarnwell-render-test");
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    /** A short WAV with a click at the start, at the given rate, depth and channel count. */
    juce::File writeInput (const juce::String& name, double rate, int channels, int bits, int length)
    {
        const auto file = folder.getChildFile (name);
        juce::AudioBuffer<float> buffer (channels, length);
        buffer.clear();
        // Only sample 0 of each channel is 0.5 and the rest is silence, so anything after the
        // input's length comes from the reverb.
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, 0, 0.5f);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), rate, static_cast<unsigned int> (channels), bits, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
        return file;
    }

    std::unique_ptr<juce::AudioFormatReader> openOutput (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // Returns null when the file is missing or is not a readable WAV, which the tests check
        // before reading.
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }

    juce::File folder;
};
} // namespace

TEST_F (RenderTool, MonoInputComesOutStereoWithTheTailAppended)
{
    const auto input = writeInput ("mono.wav", 44100.0, 1, 16, 4410);
    const auto output = folder.getChildFile ("out.wav");
    const auto result = rendertool::run ({ input.getFullPathName(), output.getFullPathName(),
                                          "--set", "mix=1", "--set", "type=Room", "--tail", "0.5", "--block", "100" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("mono input processed as two identical channels")) << result.output;

    auto reader = openOutput (output);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    // Input length plus 0.5 s of tail at 44100 Hz: 4410 + 22050 samples.
    EXPECT_EQ (reader->lengthInSamples, 4410 + 22050);

    juce::AudioBuffer<float> rendered (2, static_cast<int> (reader->lengthInSamples));
    reader->read (&rendered, 0, rendered.getNumSamples(), 0, true, true);
    // Channel 0 from sample 4410 on is only the appended tail; a peak above 1e-4 shows the reverb
    // kept sounding after the click.
    EXPECT_GT (rendered.getMagnitude (0, 4410, 22050), 1e-4f) << "the tail rings into the appended silence";
}

TEST_F (RenderTool, DefaultTailIsThePluginsTailLength)
{
    const auto input = writeInput ("in.wav", 48000.0, 2, 24, 480);
    const auto output = folder.getChildFile ("out.wav");
    // 80 ms pre-delay + 1.3 x 1.5 s + 0.2 s = 2.23 s of tail.
    const auto result = rendertool::run ({ input.getFullPathName(), output.getFullPathName(),
                                          "--set", "preDelay=80 ms", "--set", "decay=1500ms" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    auto reader = openOutput (output);
    ASSERT_NE (reader, nullptr);
    // 2.23 s x 48000 Hz = 107040 tail samples after the 480 input samples; the input's 24-bit
    // depth is kept.
    EXPECT_EQ (reader->lengthInSamples, 480 + 107040);
    EXPECT_EQ (reader->bitsPerSample, 24u);
}

TEST_F (RenderTool, BadInputGivesOneLineAndNoOutputFile)
{
    const auto goodInput = writeInput ("in.wav", 48000.0, 2, 16, 100);
    const auto notAudio = folder.getChildFile ("notes.wav");
    notAudio.replaceWithText ("this is not audio");
    const auto output = folder.getChildFile ("out.wav").getFullPathName();

    // Each case pairs a set of arguments with words that must appear in the tool's output when it
    // refuses them.
    struct Case { juce::StringArray arguments; const char* expectedWords; };
    const Case cases[] {
        { { folder.getChildFile ("missing.wav").getFullPathName(), output }, "no such file" },
        { { notAudio.getFullPathName(), output }, "is not an audio file" },
        { { goodInput.getFullPathName(), output, "--set", "loudness=3" }, "unknown parameter 'loudness'" },
        { { goodInput.getFullPathName(), output, "--set", "decay=long" }, "cannot read 'long' as a value for 'decay'" },
        { { goodInput.getFullPathName(), output, "--set", "size=off" }, "no off position" },
        { { goodInput.getFullPathName(), output, "--set", "type=Hall" }, "cannot read 'Hall'" },
        { { goodInput.getFullPathName(), folder.getChildFile ("no/such/folder/out.wav").getFullPathName() }, "cannot write" },
        { { goodInput.getFullPathName(), folder.getFullPathName() }, "cannot write" },
        { { goodInput.getFullPathName(), output, "--block", "0" }, "--block" },
        { { goodInput.getFullPathName() }, "expected an input and an output file" },
        { { goodInput.getFullPathName(), output, "--tempo", "0" }, "--tempo takes beats per minute" },
        { { goodInput.getFullPathName(), output, "--tempo", "fast" }, "--tempo takes beats per minute" },
        { { goodInput.getFullPathName(), output, "--pre-delay-sync", "1/4" }, "--pre-delay-sync takes one of ms, 1/64" },
        { { goodInput.getFullPathName(), output, "--pre-delay-sync" }, "--pre-delay-sync needs a value" },
    };

    for (const auto& c : cases)
    {
        const auto result = rendertool::run (c.arguments);
        EXPECT_NE (result.exitCode, 0) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.expectedWords)) << result.output;
        EXPECT_TRUE (result.output.contains ("error:")) << result.output;
        // A refused run must not leave out.wav behind, nor any leftover .tmp file in the test
        // folder.
        EXPECT_FALSE (juce::File (output).exists()) << c.arguments.joinIntoString (" ");
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0) << "a temporary file was left";
    }
}

TEST_F (RenderTool, DemoNeedsNoInputFile)
{
    const auto output = folder.getChildFile ("demo.wav");
    // --demo takes the input's place, so the output path is the first argument after it.
    const auto result = rendertool::run ({ "--demo", output.getFullPathName(), "--set", "type=Spring", "--tail", "1" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("real time")) << result.output;
    auto reader = openOutput (output);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_GT (reader->lengthInSamples, 48000);
}

TEST_F (RenderTool, ASixteenthAt120BpmIsA125MillisecondPreDelay)
{
    // 32-bit float files, so that the comparison sees every bit the processor wrote.
    const auto input = writeInput ("in.wav", 48000.0, 2, 32, 4800);
    // Inserting the output and then the input at index 0 puts them in input, output order ahead of
    // the flags; the returned bytes are compared whole, headers included.
    auto render = [&] (const juce::String& name, juce::StringArray flags) {
        const auto output = folder.getChildFile (name);
        flags.insert (0, output.getFullPathName());
        flags.insert (0, input.getFullPathName());
        const auto result = rendertool::run (flags);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        juce::MemoryBlock bytes;
        output.loadFileAsData (bytes);
        return bytes;
    };

    const auto synced = render ("synced.wav", { "--tempo", "120", "--pre-delay-sync", "1/16" });
    // 4800 stereo frames of 4-byte samples are 38400 bytes, so a file this large holds at least
    // the input's audio, not just a header.
    ASSERT_GT (synced.getSize(), 4800u * 8u);
    // At 120 bpm a quarter note lasts 500 ms, so a sixteenth is 125 ms, the same pre-delay as
    // setting the knob directly.
    EXPECT_TRUE (synced == render ("knob.wav", { "--set", "preDelay=125" }));
    // An eighth at 120 bpm is 250 ms, so this render must differ, which shows that the note value
    // is applied.
    EXPECT_FALSE (synced == render ("eighth.wav", { "--tempo", "120", "--pre-delay-sync", "1/8" }));
    // Without a tempo the note falls back to the knob.
    EXPECT_TRUE (render ("no-tempo.wav", { "--pre-delay-sync", "1/8t" }) == render ("plain.wav", {}));
}
