// The CSV file of the damage list as the import reads it: a file's bytes
// (UTF-8, else the Windows code page of older files), a title line, then
// ";"-separated rows.
#include "FuzzSupport.h"

#include "forms/rules/DamageExchange.h"
#include "forms/rules/DamageList.h"
#include "tables/NumberRules.h"
#include "tables/TextFile.h"

using fuzz::Show;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = TextFileContent(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const DamageImport import = ParseDamageCsv(text);

    // Every row taken has the list's cells, codes a category has, and a
    // whole count of 0 or more; it is saved under a damage answer.
    FUZZ_CHECK(import.report.taken == import.rows.size(), Show(text));
    for (const QStringList &row : import.rows) {
        FUZZ_CHECK(row.size() == DamageList::Columns, Show(text) + QStringLiteral(" -> ") + Show(row));
        FUZZ_CHECK(ParseInteger(row[DamageList::Count], -1) >= 0, Show(row));
        const QString fnumber = DamageList::FNumberOfRow(row);
        FUZZ_CHECK(DamageList::IsDamageAnswer(fnumber) && fnumber.size() == 9,
                   Show(row) + QStringLiteral(" -> ") + Show(fnumber));
    }
    for (const ImportNote &note : import.report.notes)
        FUZZ_CHECK(note.textId >= ImportText::LineBeyondRows && note.textId <= ImportText::NotACode
                       && note.textId != ImportText::MoreNotes,
                   Show(text) + QStringLiteral(" -> note %1").arg(note.textId));

    // What the list exports, it imports again unchanged, without a note.
    QStringList titles;
    for (int c = 0; c <= DamageList::Count; ++c)
        titles.append(QStringLiteral("Spalte %1").arg(c + 1));
    const QString exported = WriteDamageCsv(titles, import.rows);
    const DamageImport again = ParseDamageCsv(TextFileContent(exported.toUtf8()));
    FUZZ_CHECK(again.rows == import.rows && again.report.notes.isEmpty(), Show(text) + QStringLiteral(" -> ") + Show(exported));
    return 0;
}
