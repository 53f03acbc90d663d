// The master-data answer of the login: the rejection word, the U-number and
// value lines into the master-data table, the access years, and the way back:
// the master-data upload body as the stand-in server reads it holds exactly
// the values of the table.
#include "ServerAnswer.h"

#include "server/rules/LoginAnswers.h"
#include "server/rules/UploadBodies.h"
#include "tables/Delimited.h"
#include "tables/NumberRules.h"

#include <QHash>

using fuzz::Show;

namespace {

void checkUploadBody(const KeyedTable &u)
{
    const QByteArray body = FormBody(QStringLiteral("stammdaten"), MasterDataCsv(u));
    const auto form = statserver::DecodeForm(fuzz::StdString(body));
    FUZZ_CHECK(form && form->size() == 1 && form->count("stammdaten"), Show(QString::fromLatin1(body)));
    const std::string &csv = form->at("stammdaten");
    FUZZ_CHECK(statserver::IsValidUtf8(csv), Show(csv));
    const std::vector<std::string> lines = statserver::SplitLinesCrLf(csv);
    FUZZ_CHECK(lines.size() == 2, Show(csv));
    const QStringList numbers = fuzz::FromStd(statserver::SplitFields(lines[0]));
    const QStringList values = fuzz::FromStd(statserver::SplitFields(lines[1]));
    FUZZ_CHECK(numbers.size() == values.size() && numbers.front() == QLatin1String("U-Nummer")
                   && values.front() == QLatin1String("Wert"),
               Show(csv));
    int i = 1;
    for (int r = qMax(1, u.fixedRows()); r < u.rowCount(); ++r, ++i) {
        FUZZ_CHECK(i < values.size(), Show(csv));
        FUZZ_CHECK(numbers[i] == u.cell(0, r), Show(numbers[i]));
        FUZZ_CHECK(values[i] == ReplaceLineBreaks(u.cell(1, r), QStringLiteral(" ")),
                   Show(u.cell(1, r)) + QStringLiteral(" arrives as ") + Show(values[i]));
    }
    FUZZ_CHECK(i == values.size(), Show(csv));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool adminMode = input.ConsumeBool();
    const int year = input.ConsumeIntegralInRange(1990, 2100);
    const QString answer = fuzz::ReadAnswer(input.ConsumeRemainingBytesAsString());
    if (IsLoginRejection(answer))
        return 0;

    const QVector<QPair<QString, QString>> pairs = MasterDataValues(answer);
    const QStringList lines = SplitLines(answer);
    if (lines.size() < 2)
        FUZZ_CHECK(pairs.isEmpty(), Show(answer));
    QHash<QString, QString> last;
    for (const auto &[key, value] : pairs) {
        FUZZ_CHECK(!value.isEmpty(), Show(key));
        last.insert(key, value);
    }

    SurveyTables &tables = fuzz::Tables();
    KeyedTable &u = tables.unummern();
    u.setFixedRows(adminMode ? SurveyTables::UFixedRowsAdmin : SurveyTables::UFixedRowsNormal);
    for (int r = 1; r < u.rowCount(); ++r)
        u.setCell(1, r, QString());
    for (const auto &[key, value] : pairs)
        tables.SetUValue(key, value);

    // The last value given for a U-number is the one stored, cleaned of ";",
    // double quotes and surrounding blanks.
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        if (u.findRow(it.key()) < 0)
            continue;
        const QString stored = tables.GetUValue(it.key());
        FUZZ_CHECK(stored == CleanTableValue(it.value()), Show(it.value()) + QStringLiteral(" stored as ") + Show(stored));
        FUZZ_CHECK(!stored.contains(QLatin1Char(';')) && !stored.contains(QLatin1Char('"')), Show(stored));
    }

    // Access years: a first year that is a number not after the selected year
    // and no last year let the user in.
    const QString firstYear = tables.GetUValue(QStringLiteral("U01260000"));
    const QString lastYear = tables.GetUValue(QStringLiteral("U01300000"));
    const bool refused = AccessRefused(firstYear, lastYear, year);
    const int first = ParseInteger(firstYear, 0);
    if (first > 0 && first <= year && (lastYear.isEmpty() || lastYear == QLatin1String("0")))
        FUZZ_CHECK(!refused, Show(firstYear) + QStringLiteral(" ") + Show(lastYear));
    if (firstYear.isEmpty() || firstYear == QLatin1String("0"))
        FUZZ_CHECK(refused, Show(firstYear));

    checkUploadBody(u);
    return 0;
}
