#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tarnwell
{

/** The rows of a drawn one-of-several selector as a screen reader and the keyboard know
    them: one transparent child per row, each a radio button named after its row. The owner
    paints and takes the mouse; the rows take no clicks.

    Only the chosen row takes the keyboard focus, so Tab stops once on the selector; the
    arrow keys (and Home, End) choose a neighbour, and the focus follows to it once the owner
    says the choice changed. */
class ChoiceRows
{
public:
    ChoiceRows (juce::Component& owner, const juce::StringArray& names, std::function<int()> chosenRow,
                std::function<void (int row)> chooseRow);
    ~ChoiceRows();

    void setRowBounds (int row, juce::Rectangle<int> bounds);

    /** Call when the choice changed, however it changed. */
    void choiceChanged();

    /** Arrow keys, Home and End; false for every other key. */
    bool keyPressed (const juce::KeyPress& key);

    juce::Component& getRow (int row);
    int size() const noexcept { return static_cast<int> (rows.size()); }

private:
    class Row;

    std::function<int()> chosen;
    std::function<void (int)> choose;
    std::vector<std::unique_ptr<Row>> rows;
};

} // namespace tarnwell
