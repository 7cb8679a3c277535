/*
 * Gives a drawn one-of-several selector an accessible face that the keyboard can reach. The
 * constructor adds one Row child per name to the owner. The two callbacks stay the only record of
 * the choice: it is read through chosen and changed through choose. A Row's press or toggle action
 * and keyPressed both go through choose. The owner then calls choiceChanged, which makes only the
 * chosen row focusable, moves the focus to it if a row held it, and tells the screen reader.
 */
#include "gui/access/ChoiceRows.h"

#include "gui/access/DescribedHandler.h"

namespace tarnwell
{

class ChoiceRows::Row : public juce::Component
{
public:
    Row (ChoiceRows& ownerRows, int rowIndex, const juce::String& name) : rows (ownerRows), index (rowIndex)
    {
        setTitle (name);
        setInterceptsMouseClicks (false, false);
    }

    // Reads the owner's callback each time, so no copy of the choice can go stale.
    bool isChosen() const { return rows.chosen() == index; }

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        auto pick = [this] { rows.choose (index); };
        return makeDescribedHandler (*this, { juce::AccessibilityRole::radioButton,
                                              {},
                                              juce::AccessibilityActions()
                                                  .addAction (juce::AccessibilityActionType::press, pick)
                                                  .addAction (juce::AccessibilityActionType::toggle, pick),
                                              [this] { return isChosen(); },
                                              {} });
    }

    ChoiceRows& rows;
    const int index;
};

ChoiceRows::ChoiceRows (juce::Component& owner, const juce::StringArray& names, std::function<int()> chosenRow,
                        std::function<void (int)> chooseRow)
    : chosen (std::move (chosenRow)), choose (std::move (chooseRow))
{
    for (int i = 0; i < names.size(); ++i)
    {
        rows.push_back (std::make_unique<Row> (*this, i, names[i]));
        owner.addAndMakeVisible (*rows.back());
    }
    // Sets focusability for the first choice; no row has the focus yet, so none is grabbed.
    choiceChanged();
}

ChoiceRows::~ChoiceRows() = default;

void ChoiceRows::setRowBounds (int row, juce::Rectangle<int> bounds)
{
    rows[static_cast<size_t> (row)]->setBounds (bounds);
}

juce::Component& ChoiceRows::getRow (int row)
{
    return *rows[static_cast<size_t> (row)];
}

void ChoiceRows::choiceChanged()
{
    bool rowHadFocus = false;
    for (auto& row : rows)
    {
        // Read before this row's focusability changes, so focus on the previously chosen row still
        // counts.
        rowHadFocus = rowHadFocus || row->hasKeyboardFocus (false);
        row->setWantsKeyboardFocus (row->isChosen());
    }
    const int index = chosen();
    // With no valid choice, such as -1, every row is left unfocusable and nothing is announced.
    if (index < 0 || index >= size())
        return;
    auto& row = *rows[static_cast<size_t> (index)];
    // The focus follows only when a row had it; a change made elsewhere leaves the focus where it
    // is.
    if (rowHadFocus && ! row.hasKeyboardFocus (false))
        row.grabKeyboardFocus();
    if (auto* handler = row.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

bool ChoiceRows::keyPressed (const juce::KeyPress& key)
{
    // Any modifier leaves the key unclaimed, so Shift or Ctrl with an arrow passes on.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    const int last = size() - 1;
    int target = chosen();
    // With four rows and row 3 chosen, Down gives jmin (3, 4) = 3 and nothing is chosen; with -1
    // chosen, Up gives jmax (0, -2) = 0.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
        target = juce::jmax (0, target - 1);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
        target = juce::jmin (last, target + 1);
    else if (code == juce::KeyPress::homeKey)
        target = 0;
    else if (code == juce::KeyPress::endKey)
        target = last;
    else
        return false;
    // At either end the key is still this selector's: it must not scroll the host behind.
    if (target != chosen())
        choose (target);
    return true;
}

} // namespace tarnwell
