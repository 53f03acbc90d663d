/*
 * Picks a tint by comparing a current value with last year's, taking the edge outcomes from a
 * PreviousYearEdges preset. PreviousYearTint checks in a fixed order: missing previous, missing
 * current, previous 0, current 0, tolerance 0, and only then the percentage deviation.
 */
#include "forms/rules/PreviousYearRule.h"

#include <cmath>

// The initialisers follow the declaration order: previousMissing, currentMissing, bothZero,
// previousZeroOnly, currentZeroOnly, noTolerance and zeroEdgesNeedPositive.
const PreviousYearEdges PreviousYearEdges::Delivery{Tint::Input, Tint::Input, Tint::Match, Tint::Deviation,
                                                    Tint::Deviation, Tint::Unchanged, true};
const PreviousYearEdges PreviousYearEdges::PipelineCell{Tint::Input, Tint::Input, Tint::Input, Tint::Input,
                                                        Tint::Missing, Tint::Input, false};
const PreviousYearEdges PreviousYearEdges::CantonLength{Tint::Unchanged, Tint::Input, Tint::Match, Tint::Deviation,
                                                        std::nullopt, Tint::Unchanged, false};
const PreviousYearEdges PreviousYearEdges::Total{Tint::Neutral, Tint::Neutral, Tint::Neutral, Tint::Neutral,
                                                 std::nullopt, Tint::Neutral, false};

bool WithinTolerance(double previous, double current, double tolerance)
{
    // Reached only with a non-zero previous value, because the zero case is handled first. For
    // example, previous 100, current 105 and tolerance 5 give exactly 5 percent, which is within.
    return PercentWithin(std::fabs(previous - current) / std::fabs(previous) * 100.0, tolerance);
}

bool PercentWithin(double percent, double tolerance)
{
    // The margin is both relative and absolute, so a tolerance of 5 accepts up to about
    // 5.000000001 percent.
    return percent <= tolerance * (1.0 + 1e-12) + 1e-9;
}

Tint PreviousYearTint(std::optional<double> previous, std::optional<double> current, int tolerance,
                      const PreviousYearEdges &edges)
{
    if (!previous)
        return edges.previousMissing;
    if (!current)
        return edges.currentMissing;
    if (*previous == 0) {
        if (*current == 0)
            return edges.bothZero;
        if (edges.zeroEdgesNeedPositive && *current < 0)
            return Tint::Unchanged; // no deviation can be computed from 0
        return edges.previousZeroOnly;
    }
    // When currentZeroOnly is nullopt, a current 0 falls through to the tolerance step.
    if (*current == 0 && edges.currentZeroOnly && (!edges.zeroEdgesNeedPositive || *previous > 0))
        return *edges.currentZeroOnly;
    // A tolerance of 0 yields the preset's noTolerance tint rather than requiring an exact match.
    if (tolerance == 0)
        return edges.noTolerance;
    return WithinTolerance(*previous, *current, tolerance) ? Tint::Match : Tint::Deviation;
}
