/*
 * Small rules for the survey-data requests: address placeholders, the previous year, reading
 * answer lines and choosing the language column.
 */
#include "server/rules/SurveyDataAnswers.h"

#include "tables/Delimited.h"
#include "tables/NumberRules.h"

QString ReplaceUrlPlaceholder(const QString &value, const QString &placeholder, const QString &replacement)
{
    QString v = value;
    v.replace(placeholder, replacement, Qt::CaseSensitive);
    return v;
}

QString PreviousYearText(const QString &year)
{
    // Widened to qint64 before subtracting, so one below the smallest int does not overflow.
    return QString::number(qint64(ParseInteger(year, 0)) - 1);
}

QVector<QPair<QString, QString>> AnswerValues(const QString &answer)
{
    QVector<QPair<QString, QString>> values;
    for (const QString &line : SplitLines(answer)) {
        const QStringList fields = SplitDelimited(line, QLatin1Char(';'));
        if (fields.size() < 4 || fields.at(3).isEmpty())
            continue;
        values.append({fields.at(2), fields.at(3)});
    }
    return values;
}

bool IsReadableValuesAnswer(const QString &answer)
{
    bool blank = true;
    for (const QString &line : SplitLines(answer)) {
        if (line.trimmed().isEmpty())
            continue;
        blank = false;
        if (SplitDelimited(line, QLatin1Char(';')).size() >= 4)
            return true;
    }
    // Text with no line of four fields gives false. A good line anywhere gives true, even after
    // bad ones, and only blank lines give true as well.
    return blank;
}

int ChooseLanguage(const QString &correspondenceLanguage, bool frenchAvailable, bool italianAvailable)
{
    int language = ParseInteger(correspondenceLanguage, 1);
    if (language < 1 || language > 3)
        language = 1;
    if (language == 3 && !italianAvailable)
        language = 2;
    // Checked after the Italian fallback, so "3" with neither Italian nor French available ends at
    // 1.
    if (language == 2 && !frenchAvailable)
        language = 1;
    return language;
}

