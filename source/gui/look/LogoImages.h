#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

namespace tarnwell
{

/** The maker logo compiled into the plug-in, decoded once per process (and shared through
    JUCE's image cache). */
class LogoImages : public juce::DeletedAtShutdown
{
public:
    LogoImages();
    ~LogoImages() override;

    juce::Image makerLogo;

    JUCE_DECLARE_SINGLETON (LogoImages, false)
};

} // namespace tarnwell
