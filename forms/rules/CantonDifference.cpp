/*
 * Computes the canton-versus-pipeline difference of form 6 and the title colour that shows its
 * verdict.
 */
#include "forms/rules/CantonDifference.h"

#include "forms/rules/PreviousYearRule.h"
#include "tables/NumberRules.h"

#include <cmath>

namespace CantonDifference {

int Tolerance(const QString &configValue)
{
    return ParseInteger(configValue, 10);
}

double CantonSum(const ListRows &rows, int column)
{
    double sum = 0;
    for (const QStringList &row : rows)
        sum += ParseDecimal(row.value(column), 0);
    return sum;
}

Result Compare(double cantonSum, double pipelineTotal, int tolerance)
{
    Result r;
    r.text = FormatOneDecimal(cantonSum - pipelineTotal);
    // A zero total would divide by zero, so it ends with NoTotal while the text has already been
    // set.
    if (pipelineTotal == 0) {
        r.verdict = Verdict::NoTotal;
        return r;
    }
    // The verdict reads the difference as it is shown.
    const double shown = ParseDecimal(r.text, 0);
    // For example, a canton sum of 105.04 against a total of 100 gives the text "5.0"; those 5 %
    // pass a tolerance of 5 and fail one of 4.
    const double percent = std::fabs(shown / pipelineTotal) * 100.0;
    r.verdict = PercentWithin(percent, tolerance) ? Verdict::Within : Verdict::Deviation;
    return r;
}

QColor ColorOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Within: return MatchColor;
    case Verdict::Deviation: return DeviationColor;
    case Verdict::NoTotal: break;
    }
    return TitleColor;
}

} // namespace CantonDifference
