#include "gui/controls/DonateButton.h"

#include "gui/controls/DonationPage.h"
#include "gui/look/EmbeddedTypefaces.h"
#include "gui/look/Palette.h"

#if JUCE_LINUX || JUCE_BSD
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace tarnwell
{

DonateButton::DonateButton() : juce::Button ("Donate") {}

DonateButton::~DonateButton() = default;

void DonateButton::openDonationPage() const
{
    if (pageOpener)
        pageOpener (juce::URL (donationPageAddress));
}

void DonateButton::setPageOpener (PageOpener opener)
{
    pageOpener = std::move (opener);
}

void DonateButton::openInDefaultBrowser (const juce::URL& page)
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE forks the opener and never waits for it, so once it ends (at once, when no browser
    // starts) it stays in the host as a zombie. Here a go-between forks the opener and ends at
    // once, and is waited for; the opener then belongs to init, which reaps it.
    const auto address = page.toString (true).quoted ('\'');
    const auto command = "xdg-open " + address + " || x-www-browser " + address + " || firefox " + address;
    const char* const argv[] = { "/bin/sh", "-c", command.toRawUTF8(), nullptr };
    if (const auto goBetween = fork(); goBetween == 0)
    {
        setsid();
        if (fork() == 0)
            execve (argv[0], const_cast<char**> (argv), environ);
        _exit (0);
    }
    else if (goBetween > 0)
    {
        waitpid (goBetween, nullptr, 0);
    }
#else
    page.launchInDefaultBrowser();
#endif
}

juce::Path makeCupIcon()
{
    constexpr float quarter = juce::MathConstants<float>::halfPi;
    constexpr float half = juce::MathConstants<float>::pi;

    juce::Path cup;
    cup.startNewSubPath (3.0f, 8.0f);
    cup.lineTo (17.0f, 8.0f);
    cup.lineTo (17.0f, 17.0f);
    cup.addCentredArc (13.0f, 17.0f, 4.0f, 4.0f, 0.0f, quarter, half);
    cup.lineTo (7.0f, 21.0f);
    cup.addCentredArc (7.0f, 17.0f, 4.0f, 4.0f, 0.0f, half, half + quarter);
    cup.closeSubPath();

    cup.startNewSubPath (17.0f, 8.0f);
    cup.lineTo (18.0f, 8.0f);
    cup.addCentredArc (18.0f, 12.0f, 4.0f, 4.0f, 0.0f, 0.0f, half);
    cup.lineTo (17.0f, 16.0f);

    for (const float x : { 7.0f, 11.0f, 15.0f })
    {
        cup.startNewSubPath (x, 2.0f);
        cup.lineTo (x, 4.0f);
    }
    return cup;
}

void DonateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto base = Palette::accent;
    if (highlighted)
        base = base.brighter (0.1f);
    if (down)
        base = base.darker (0.12f);

    const float w1 = juce::jmax (static_cast<float> (getWidth()) - 1.0f, 0.0f);
    const float h1 = juce::jmax (static_cast<float> (getHeight()) - 1.0f, 0.0f);

    g.setColour (base);
    g.fillRoundedRectangle (0.5f, 0.5f, w1, h1, h1 / 2.0f);

    // The cup is designed on a 24-unit square and scaled to 62 % of the pill's height.
    const float s = 0.62f * h1 / 24.0f;
    if (s > 0.0f)
    {
        const auto toPill = juce::AffineTransform::scale (s).translated (11.5f, h1 / 2.0f + 0.5f - 0.31f * h1);
        g.setColour (Palette::background);
        g.strokePath (makeCupIcon(),
                      juce::PathStrokeType (1.7f / s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      toPill);
    }

    const float textX = 0.62f * h1 + 13.5f;
    g.setColour (Palette::background);
    g.setFont (boldFont (14.0f));
    g.drawText (getButtonText(),
                juce::Rectangle<float> (textX, 0.5f, juce::jmax (juce::jmax (w1 + 0.5f - textX, 0.0f) - 10.0f, 0.0f), h1),
                juce::Justification::centred, true);
}

} // namespace tarnwell
