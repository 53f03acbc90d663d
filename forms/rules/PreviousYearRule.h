#pragma once

#include <optional>

// The comparison of a value with the previous year's value. The deviation
// is |previous - current| / previous x 100 in percent; a deviation equal to
// the tolerance is within it. What happens at the edges (a missing value, a
// previous value of 0, no tolerance) differs per form and is passed in.
enum class Tint {
    Unchanged, // keep the colour the field has
    Input,     // InputColor
    Match,     // MatchColor
    Deviation, // DeviationColor
    Missing,   // MissingValueColor
    Neutral,   // the read-only grey of a totals cell
};

struct PreviousYearEdges
{
    Tint previousMissing;     // no previous value (unreadable)
    Tint currentMissing;      // no current value (unreadable)
    Tint bothZero;            // previous 0, current 0
    Tint previousZeroOnly;    // previous 0, current not 0
    std::optional<Tint> currentZeroOnly; // previous not 0, current 0 (else the tolerance decides)
    Tint noTolerance;         // tolerance 0 (or missing)
    // The zero edges count only a value above 0 on the other side: previous
    // 0 with a current value below 0, or current 0 with a previous value
    // below 0, go on to the tolerance step, which leaves a previous 0 alone
    // (the colour stays).
    bool zeroEdgesNeedPositive;

    // Gas delivery fields.
    static const PreviousYearEdges Delivery;
    // Cells of the pipeline grid (values read with 0 for unreadable text).
    static const PreviousYearEdges PipelineCell;
    // Length cells of the cantons grid.
    static const PreviousYearEdges CantonLength;
    // Totals compared with a previous-year total (the pipeline sums). The
    // canton lengths against the pipeline totals are not a previous-year
    // comparison and have a rule of their own (CantonDifference.h).
    static const PreviousYearEdges Total;
};

Tint PreviousYearTint(std::optional<double> previous, std::optional<double> current, int tolerance,
                      const PreviousYearEdges &edges);

// |previous - current| / |previous| x 100 <= tolerance, with a tiny margin
// for binary rounding so that a deviation equal to the tolerance is within.
bool WithinTolerance(double previous, double current, double tolerance);
// A deviation in percent against a tolerance in percent, with that margin.
bool PercentWithin(double percent, double tolerance);
