#pragma once

#include "forms/rules/ListRows.h"

#include <QColor>
#include <QString>

// The canton lengths against the pipeline totals of form 5: for each of the
// two pressure classes (0-1 bar, >1-5 bar) the sum of the canton lengths
// minus the pipeline total, shown with one decimal under the length column.
//
// This is a rule of its own, not the previous-year rule: the figure compared
// is the difference as shown, relative to the pipeline total; a total of 0
// gives no verdict (the title grey #D3D3D3); the tolerance is the integer of
// "Toleranz_t10", 10 when that is missing or not a whole number; and a
// tolerance of 0 is not an exemption: it lets only a difference of 0 pass.
// The completeness check and the save of form 6 store and ask by this
// verdict (F99010305, question 2055).
namespace CantonDifference {

enum class Verdict {
    NoTotal,   // the pipeline total is 0
    Within,    // |difference| / total x 100 <= tolerance
    Deviation, // beyond the tolerance
};

struct Result
{
    QString text; // canton sum - pipeline total, "%.1f"
    Verdict verdict = Verdict::NoTotal;
};

// The tolerance from the configuration value of "Toleranz_t10".
int Tolerance(const QString &configValue);

// The sum of a length column over the canton rows (text that is not a
// number counts as 0).
double CantonSum(const ListRows &rows, int column);

// The difference of `cantonSum` to the pipeline total (as the sums grid of
// form 5 shows it, one decimal), judged on the difference as shown.
Result Compare(double cantonSum, double pipelineTotal, int tolerance);

// The title background of a difference: TitleColor, MatchColor or
// DeviationColor.
QColor ColorOf(Verdict verdict);

} // namespace CantonDifference
