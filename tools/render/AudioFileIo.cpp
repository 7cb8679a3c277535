/*
 * Loads audio files into a buffer that always has two channels, and writes WAV output without
 * leaving a partly written file. readAudioFile rejects missing files, unreadable formats, channel
 * counts other than one or two, rates outside 8 to 384 kHz and over-long files; it then reads the
 * samples and copies mono into the right channel. writeWavFile checks the path with
 * checkOutputPath, writes a temporary file beside the target, and replaces the target only once
 * every write and flush has succeeded.
 */
#include "AudioFileIo.h"

bool readAudioFile (const juce::File& file, LoadedAudio& audio, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "cannot read '" + file.getFullPathName() + "': no such file";
        return false;
    }

    juce::AudioFormatManager formats;
    // The formats registered here are also the ones the error message below lists through the
    // wildcard.
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        error = "'" + file.getFullPathName() + "' is not an audio file this tool can read ("
              + formats.getWildcardForAllFormats() + ")";
        return false;
    }

    const auto channels = static_cast<int> (reader->numChannels);
    if (channels < 1 || channels > 2)
    {
        error = "'" + file.getFullPathName() + "' has " + juce::String (channels) + " channels; only mono and stereo are supported";
        return false;
    }
    if (reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0)
    {
        error = "'" + file.getFullPathName() + "' has an unsupported sample rate of " + juce::String (reader->sampleRate) + " Hz";
        return false;
    }
    // The length is cast to int below, and this limit keeps that cast exact.
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
    {
        error = "'" + file.getFullPathName() + "' is too long";
        return false;
    }

    const auto length = static_cast<int> (reader->lengthInSamples);
    audio.buffer.setSize (2, length);
    audio.buffer.clear();
    // The reader's right channel is used only for stereo. A mono file therefore fills channel 0
    // alone, and channel 1 stays cleared until the copy below.
    if (! reader->read (&audio.buffer, 0, length, 0, true, channels > 1))
    {
        error = "cannot read the audio data of '" + file.getFullPathName() + "'";
        return false;
    }
    audio.wasMono = channels == 1;
    if (audio.wasMono)
        audio.buffer.copyFrom (1, 0, audio.buffer, 0, 0, length);
    audio.sampleRate = reader->sampleRate;
    audio.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    return true;
}

bool checkOutputPath (const juce::File& file, juce::String& error)
{
    if (file.isDirectory() || ! file.getParentDirectory().isDirectory())
    {
        error = "cannot write '" + file.getFullPathName() + "': "
              + (file.isDirectory() ? "it is a folder" : "its folder does not exist");
        return false;
    }
    return true;
}

bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                   int bitsPerSample, juce::String& error)
{
    const auto cannotWrite = "cannot write '" + file.getFullPathName() + "'";
    if (! checkOutputPath (file, error))
        return false;

    juce::WavAudioFormat wav;
    const auto depths = wav.getPossibleBitDepths();
    // Any depth that the WAV format does not list falls back to 24 bits.
    const int bits = depths.contains (bitsPerSample) ? bitsPerSample : 24;

    // The temporary file lives next to the target so that the final replace can be a rename within
    // the same folder.
    juce::TemporaryFile temporary (file);
    {
        // This scope ends before the replace, so the writer, and the stream it owns, are destroyed
        // and the file is closed first.
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
        {
            error = cannotWrite;
            return false;
        }
        // The stream is held here so that it is deleted if createWriterFor fails; once a writer
        // exists, that writer deletes it instead.
        std::unique_ptr<juce::OutputStream> output (stream.release());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (output.get(), sampleRate, static_cast<unsigned int> (buffer.getNumChannels()), bits, {}, 0));
        if (writer == nullptr)
        {
            error = cannotWrite + ": no WAV writer for this format";
            return false;
        }
        output.release();   // the writer owns the stream now
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) || ! writer->flush())
        {
            error = cannotWrite + ": the disk refused the data";
            return false;
        }
    }

    // If this fails, the target is left untouched and the temporary file is discarded by
    // TemporaryFile.
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = cannotWrite;
        return false;
    }
    return true;
}
