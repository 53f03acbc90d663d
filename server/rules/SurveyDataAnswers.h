#pragma once

#include <QPair>
#include <QString>
#include <QVector>

// Every occurrence of `placeholder` in a configured address (case-sensitive)
// replaced by `replacement`; used for the historical survey years.
QString ReplaceUrlPlaceholder(const QString &value, const QString &placeholder, const QString &replacement);

// The year before `year` as text; a year that is not a number counts as 0.
QString PreviousYearText(const QString &year);

// F-number and answer pairs of a previous-year or saved-values answer: lines
// "jahr;benutzernummer;fnummer;antwort[;...]" with a non-empty answer.
QVector<QPair<QString, QString>> AnswerValues(const QString &answer);

// False when the answer holds text but not a single line of four fields: an
// error page or noise, not an answer without values. Loading such an answer as
// "no values" would let the next save overwrite what the server holds.
bool IsReadableValuesAnswer(const QString &answer);

// The language column for the correspondence language of the master data
// (U01250000): 1 German, 2 French, 3 Italian, German for anything else;
// Italian falls back to French and French to German when their texts are
// not marked available.
int ChooseLanguage(const QString &correspondenceLanguage, bool frenchAvailable, bool italianAvailable);
