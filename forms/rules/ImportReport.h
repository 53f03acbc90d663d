#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// What an import into a grid did, for the message shown afterwards: how many
// values it took and, line by line, what it left out and why. Notes are text
// ids with their arguments, so that the message is written in the current
// language when it is shown.
struct ImportNote
{
    int textId = 0;
    QStringList args; // fill %1, %2, … of the text
};

struct ImportReport
{
    int taken = 0;
    QVector<ImportNote> notes;

    // Text 2100 with the number of values taken; with notes, text 2101 and
    // one line per note, at most `maxNotes`, then text 2106 with the number
    // of notes left out. `text` gives the text of an id.
    QString message(const std::function<QString(int)> &text, int maxNotes = 12) const;
};

// Text ids of the notes of the grid imports.
namespace ImportText {
constexpr int Taken = 2100;               // "%1 values taken."
constexpr int NotTaken = 2101;            // "Not taken:"
constexpr int LineBeyondRows = 2102;      // line %1: the table has only %2 rows
constexpr int LinesBeyondRows = 2103;     // lines %1 to %2: the table has only %3 rows
constexpr int FieldsBeyondColumns = 2104; // line %1: %2 fields after column %3
constexpr int NotANumber = 2105;          // line %1, column %2: "%3" is not a valid number
constexpr int MoreNotes = 2106;           // … and %1 more
} // namespace ImportText

// Replaces %1 … %9 in `text` by the arguments in one pass (an argument that
// itself holds "%2" stays as it is); a placeholder without an argument stays.
QString FillPlaceholders(const QString &text, const QStringList &args);

// A field as a note quotes it: at most 24 characters, longer ones cut with "…".
QString QuotedField(const QString &field);
