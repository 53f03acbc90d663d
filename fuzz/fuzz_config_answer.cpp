// The configuration answer of the login: ";" lines into the configuration
// table (line k into row k), then the lookups and the version check.
#include "ServerAnswer.h"

#include "server/rules/LoginAnswers.h"
#include "tables/Delimited.h"
#include "tables/NumberRules.h"

#include <QHash>

using fuzz::Show;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = fuzz::ReadAnswer(std::string(reinterpret_cast<const char *>(data), size));

    const QVector<QStringList> rows = KeyedRowsFromAnswer(answer, 2);
    const QStringList lines = SplitLines(answer);
    FUZZ_CHECK(rows.size() == lines.size(), Show(answer));
    for (qsizetype i = 0; i < rows.size(); ++i)
        FUZZ_CHECK(rows[i].isEmpty() || rows[i].size() == 2, Show(lines[i]) + QStringLiteral(" -> ") + Show(rows[i]));

    SurveyTables &tables = fuzz::Tables();
    KeyedTable &config = tables.konfiguration();
    config.replaceAll(rows);
    FUZZ_CHECK(config.rowCount() == qMax<qsizetype>(1, rows.size()), Show(answer));

    // A key finds the upper-most data row that holds it; the header row
    // (line 0) is never found.
    QHash<QString, int> first;
    for (int r = 1; r < config.rowCount(); ++r)
        if (!first.contains(config.cell(0, r)))
            first.insert(config.cell(0, r), r);
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        FUZZ_CHECK(tables.GetConfigValue(it.key()) == config.cell(1, it.value()), Show(it.key()));
    if (!rows.isEmpty() && !rows.first().isEmpty() && !first.contains(rows.first().first()))
        FUZZ_CHECK(tables.GetConfigValue(rows.first().first()).isEmpty(), Show(rows.first().first()));

    // The version check reads its two limits as numbers.
    const int min = ParseInteger(tables.GetConfigValue(QStringLiteral("VersionMin")), 0);
    const int current = ParseInteger(tables.GetConfigValue(QStringLiteral("VersionAktuell")), 0);
    (void)min;
    (void)current;
    return 0;
}
