// Text typed into a knob's value box: a number (with or without its unit) or "off" sets the knob,
// text with no number keeps the value it had. The host's own text conversion is not the panel's.

#include "unit/gui/EditorTestSupport.h"

using namespace tarnwell;

namespace
{
class ValueBoxText : public guitest::GuiTest
{
protected:
    TarnwellAudioProcessor processor;
};

/** As the user leaves the value box after typing: the box's label takes the text. */
void typeInto (juce::Slider& slider, const juce::String& text)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            box->setText (text, juce::sendNotificationSync);
}
} // namespace

TEST_F (ValueBoxText, TextWithoutANumberKeepsTheValue)
{
    auto window = guitest::openEditor (processor);
    auto& panel = guitest::panelOf (*window);
    struct Case
    {
        layout::KnobIndex knob;
        const char* id;
        float before;
        const char* typed;
        float after;   // NaN: the value it had
    };
    const float kept = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] {
        { layout::sizeKnob, "size", 0.7f, "abc", kept },
        { layout::sizeKnob, "size", 0.7f, "", kept },
        { layout::sizeKnob, "size", 0.7f, "nan", kept },
        { layout::sizeKnob, "size", 0.7f, "%", kept },
        { layout::sizeKnob, "size", 0.7f, "30", 0.3f },
        { layout::decayKnob, "decay", 4.0f, "1500ms", 1.5f },
        { layout::lowCutKnob, "lowCut", 300.0f, "off", 20.0f },
        { layout::highCutKnob, "highCut", 8000.0f, "2.5 kHz", 2500.0f },
        { layout::outputGainKnob, "outputGain", -6.0f, "-3 dB", -3.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " \"" << c.typed << "\"");
        guitest::setParameter (processor, c.id, c.before);
        typeInto (panel.getKnob (c.knob)->slider, c.typed);
        EXPECT_NEAR (processor.getParameterTree().getRawParameterValue (c.id)->load(), std::isnan (c.after) ? c.before : c.after, 1.0e-3f);
    }

    // A host's text field still reads the parameter's own way.
    auto* size = processor.getParameterTree().getParameter ("size");
    EXPECT_EQ (size->getValueForText ("abc"), 0.0f);
}
