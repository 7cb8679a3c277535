#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarnwell
{

/** The pill-shaped button with a coffee cup that opens the donation page. The page opener can
    be swapped, so that nothing but a real click ever starts a browser. */
class DonateButton : public juce::Button
{
public:
    using PageOpener = std::function<void (const juce::URL&)>;

    DonateButton();
    ~DonateButton() override;

    /** Opens the donation page; its result is of no interest to the panel. */
    void openDonationPage() const;
    void setPageOpener (PageOpener opener);

    static void openInDefaultBrowser (const juce::URL& page);

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    PageOpener pageOpener { openInDefaultBrowser };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DonateButton)
};

/** The cup icon in its 24-unit design square (stroke only). */
juce::Path makeCupIcon();

} // namespace tarnwell
