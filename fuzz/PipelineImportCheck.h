#pragma once

// What the two ways into the pipeline grid share (a CSV file, a block pasted
// from a spreadsheet): the properties of one import, checked on its result.

#include "FuzzSupport.h"

#include "forms/rules/PipelineExchange.h"
#include "tables/Delimited.h"
#include "tables/TextFile.h"

namespace fuzz {

inline void CheckPipelineImport(const QString &text, QChar separator)
{
    const PipelineImport import = ParsePipelineBlock(text, separator);

    // Every cell taken is a number the grid keeps, written with "." only, and
    // counted once; every note is one of the import's own.
    int filled = 0;
    for (int row = 0; row < PipelineGrid::Rows; ++row) {
        for (int col = 0; col < PipelineGrid::Columns; ++col) {
            const QString &cell = import.cells.at(col, row);
            if (cell.isEmpty())
                continue;
            ++filled;
            FUZZ_CHECK(PipelineCellKeeps(cell) && !cell.contains(QLatin1Char(',')),
                       Show(text) + QStringLiteral(" -> ") + Show(cell));
        }
    }
    FUZZ_CHECK(import.report.taken == filled, Show(text));
    int notANumber = 0;
    for (const ImportNote &note : import.report.notes) {
        FUZZ_CHECK(note.textId >= ImportText::LineBeyondRows && note.textId <= ImportText::NotANumber,
                   Show(text) + QStringLiteral(" -> note %1").arg(note.textId));
        notANumber += note.textId == ImportText::NotANumber ? 1 : 0;
    }
    FUZZ_CHECK(filled + notANumber <= PipelineGrid::Cells, Show(text));

    // The message: the count line, and with notes a title, one line per note
    // up to twelve and one for the rest.
    const qsizetype notes = import.report.notes.size();
    const QString message = import.report.message([](int id) { return QStringLiteral("%1 %2 %3 (%4)").arg(id); });
    const qsizetype lines = notes == 0 ? 1 : 2 + qMin<qsizetype>(notes, 12) + (notes > 12 ? 1 : 0);
    FUZZ_CHECK(message.split(QStringLiteral("\r\n")).size() == lines, Show(text) + QStringLiteral(" -> ") + Show(message));

    // What the grid exports, it imports again unchanged, without a note.
    const QString exported = WritePipelineCsv(import.cells);
    const PipelineImport again = ParsePipelineBlock(TextFileContent(exported.toUtf8()), QLatin1Char(';'));
    FUZZ_CHECK(again.cells == import.cells && again.report.notes.isEmpty() && again.report.taken == filled,
               Show(text) + QStringLiteral(" -> ") + Show(exported));
}

} // namespace fuzz
