#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class KeyedTable;

// An answer as it travels in the line-based upload format: line breaks,
// ";" and double quotes cannot be carried by a field there. Line breaks
// and ";" become a blank, double quotes are dropped; other text stays.
QString WireAnswer(const QString &value);

// The master-data text: "U-Nummer" and the U-numbers of the table from its
// first non-fixed row on, CR LF, "Wert" and their values. A field holding ";"
// or a double quote is quoted; a line break in a value becomes a blank.
QString MasterDataCsv(const KeyedTable &unummern);

struct AnswerUpload
{
    struct Sent
    {
        int row;       // row of the answer table
        QString value; // the answer exactly as sent
    };
    QString csv;        // header line and one line per answer, each ending in CR LF
    QVector<Sent> sent; // the answers in the text, in table order
};

// The answers whose F-number begins with `prefix`, as the CSV text of the
// upload "jahr;benutzernummer;fnummer;antwort". With `onlyChanged` an answer
// is taken only when what would be sent differs from its "Server" cell.
AnswerUpload SelectAnswers(const KeyedTable &fnummern, const QString &prefix, const QString &year,
                           const QString &userNumber, bool onlyChanged);

// "field=" followed by the URL-encoded text.
QByteArray FormBody(const QString &field, const QString &text);
