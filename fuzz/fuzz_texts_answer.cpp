// The texts answer of the login: id and three languages into the text table,
// the language choice and the text lookups.
#include "ServerAnswer.h"

#include "server/rules/LoginAnswers.h"
#include "server/rules/SurveyDataAnswers.h"
#include "tables/Delimited.h"

using fuzz::Show;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString correspondenceLanguage = fuzz::ConsumeText(input, 4);
    const QString answer = fuzz::ReadAnswer(input.ConsumeRemainingBytesAsString());

    const QVector<QStringList> rows = KeyedRowsFromAnswer(answer, 4);
    FUZZ_CHECK(rows.size() == SplitLines(answer).size(), Show(answer));
    SurveyTables &tables = fuzz::Tables();
    KeyedTable &texts = tables.texte();
    texts.replaceAll(rows);

    const bool french = tables.GetText(1, 2) == QLatin1String("1");
    const bool italian = tables.GetText(1, 3) == QLatin1String("1");
    const int language = ChooseLanguage(correspondenceLanguage, french, italian);
    FUZZ_CHECK(language >= 1 && language <= 3, Show(correspondenceLanguage));
    FUZZ_CHECK((language != 2 || french) && (language != 3 || italian), Show(correspondenceLanguage));

    // Every text of the table is found by its number; a stored "|" is shown
    // as a line break.
    int looked = 0;
    for (int r = 1; r < texts.rowCount() && looked < 64; ++r) {
        bool isNumber = false;
        const int id = texts.cell(0, r).toInt(&isNumber);
        if (!isNumber || QString::number(id) != texts.cell(0, r))
            continue;
        ++looked;
        for (int col = 0; col <= 3; ++col) {
            const QString shown = tables.GetText(id, col);
            FUZZ_CHECK(!shown.contains(QLatin1Char('|')), Show(texts.cell(col, r)) + QStringLiteral(" -> ") + Show(shown));
        }
    }
    return 0;
}
