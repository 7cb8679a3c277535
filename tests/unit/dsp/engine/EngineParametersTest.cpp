#include "dsp/engine/EngineParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tarnwell::EngineParameters;
using tarnwell::ParameterIndex;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

// What a damaged host state or a wild automation value turns into before the engine sees it.
// The expected values are the ranges and defaults users see in the host, written out by hand.
TEST (EngineParameters, ValuesOutsideTheirRangesEndAtTheNearestEndAndNanTakesTheDefault)
{
    struct Case { ParameterIndex index; float given; float expected; };
    const Case cases[] {
        { ParameterIndex::preDelay, infinity, 250.0f },       { ParameterIndex::preDelay, -5.0f, 0.0f },
        { ParameterIndex::preDelay, notANumber, 30.0f },
        { ParameterIndex::size, 1.7f, 1.0f },            { ParameterIndex::size, notANumber, 0.5f },
        { ParameterIndex::decay, 0.05f, 0.2f },          { ParameterIndex::decay, 99.0f, 20.0f },
        { ParameterIndex::decay, notANumber, 2.2f },
        { ParameterIndex::damping, 10.0f, 1000.0f },     { ParameterIndex::damping, notANumber, 7000.0f },
        { ParameterIndex::character, -1.0f, 0.0f },      { ParameterIndex::modulation, notANumber, 0.3f },
        { ParameterIndex::width, 3.0f, 1.5f },           { ParameterIndex::width, notANumber, 1.0f },
        { ParameterIndex::lowCut, 5.0f, 20.0f },         { ParameterIndex::lowCut, 5000.0f, 1000.0f },
        { ParameterIndex::highCut, -infinity, 1000.0f },      { ParameterIndex::highCut, notANumber, 11000.0f },
        { ParameterIndex::strength, 2.0f, 1.0f },        { ParameterIndex::duck, notANumber, 0.0f },
        { ParameterIndex::mix, 1.01f, 1.0f },            { ParameterIndex::mix, notANumber, 0.3f },
        { ParameterIndex::outputGain, -100.0f, -24.0f }, { ParameterIndex::outputGain, 40.0f, 12.0f },
        { ParameterIndex::decay, 3.3f, 3.3f },           { ParameterIndex::highCut, 4321.5f, 4321.5f },
    };
    for (const auto& c : cases)
    {
        EngineParameters p;
        p.setValueAt (c.index, c.given);
        const auto tamed = tarnwell::withinRanges (p);
        EXPECT_EQ (tamed.valueAt (c.index), c.expected)
            << "parameter " << static_cast<int> (c.index) << " given " << c.given;
    }
}

TEST (EngineParameters, TheChoiceRoundsAndStaysAnAlgorithmAndTheSwitchTurnsOnAboveHalf)
{
    struct Case { float typeValue; int expectedType; float smartValue; bool expectedSmart; };
    const Case cases[] {
        { 0.0f, 0, 0.0f, false }, { 1.4f, 1, 0.6f, true }, { 1.6f, 2, 0.5f, false },
        { 7.0f, 2, 1.0f, true },  { -3.0f, 0, 0.4f, false },
    };
    for (const auto& c : cases)
    {
        std::array<float, tarnwell::numParameters> values {};
        values[static_cast<size_t> (ParameterIndex::type)] = c.typeValue;
        values[static_cast<size_t> (ParameterIndex::smart)] = c.smartValue;
        const auto p = tarnwell::withinRanges (tarnwell::engineParametersFromValues (values));
        EXPECT_EQ (p.type, c.expectedType) << c.typeValue;
        EXPECT_EQ (p.smart, c.expectedSmart) << c.smartValue;
    }
}

// Every field is reached through its own place in the order: a value set at one index comes back
// at that index and nowhere else.
TEST (EngineParameters, EachIndexReachesItsOwnField)
{
    for (int i = 0; i < tarnwell::numParameters; ++i)
    {
        const auto index = static_cast<ParameterIndex> (i);
        if (index == ParameterIndex::type || index == ParameterIndex::smart)
            continue;
        EngineParameters p;
        const EngineParameters untouched;
        p.setValueAt (index, 0.123f);
        for (int j = 0; j < tarnwell::numParameters; ++j)
        {
            const auto other = static_cast<ParameterIndex> (j);
            EXPECT_EQ (p.valueAt (other), other == index ? 0.123f : untouched.valueAt (other)) << i << " -> " << j;
        }
    }
}

// The engine skips re-working its coefficients while a host sends the same settings again: a
// field that the comparison missed would leave that setting's change unheard.
TEST (EngineParameters, AChangeInAnyFieldMakesTheRecordDifferent)
{
    const EngineParameters defaults;
    EXPECT_TRUE (defaults == EngineParameters {});
    for (int i = 0; i < tarnwell::numParameters; ++i)
    {
        const auto index = static_cast<ParameterIndex> (i);
        EngineParameters changed;
        // Away from the default in every field, the choice and the switch included.
        changed.setValueAt (index, defaults.valueAt (index) == 1.0f ? 0.0f : 1.0f);
        EXPECT_FALSE (changed == defaults) << i;
    }
    EngineParameters withNan;
    withNan.mix = notANumber;
    EXPECT_FALSE (withNan == withNan) << "a NaN never passes for an unchanged setting";
}
