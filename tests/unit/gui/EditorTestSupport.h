#pragma once

// Opens the whole editor (window and panel) on a screen of a chosen size.

#include "plugin/PluginProcessor.h"
#include "gui/panel/TarnwellAudioProcessorEditor.h"
#include "gui/panel/ZoomableEditor.h"

#include "GuiTestSupport.h"

#include <optional>

namespace guitest
{

/** A 1920 x 1080 screen with a 40-pixel taskbar. */
inline const juce::Rectangle<int> fullHdUserArea { 0, 0, 1920, 1040 };

inline std::unique_ptr<tarnwell::ZoomableEditor> openEditor (TarnwellAudioProcessor& processor,
                                                             std::optional<juce::Rectangle<int>> userArea = fullHdUserArea)
{
    return std::make_unique<tarnwell::ZoomableEditor> (processor, std::make_unique<TarnwellAudioProcessorEditor> (processor),
                                                       [userArea] { return userArea; });
}

inline TarnwellAudioProcessorEditor& panelOf (tarnwell::ZoomableEditor& window)
{
    return static_cast<TarnwellAudioProcessorEditor&> (*window.getContent());
}

/** The panel inside an editor that the processor made. */
inline TarnwellAudioProcessorEditor& panelOf (juce::AudioProcessorEditor& editor)
{
    return panelOf (static_cast<tarnwell::ZoomableEditor&> (editor));
}

inline void setParameter (TarnwellAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline juce::var storedZoom (TarnwellAudioProcessor& processor)
{
    return processor.getParameterTree().state.getProperty ("uiScale");
}

} // namespace guitest
