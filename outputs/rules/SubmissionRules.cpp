#include "outputs/rules/SubmissionRules.h"

#include "tables/Delimited.h"

QVector<UploadStep> SubmissionSteps()
{
    QVector<UploadStep> steps{
        UploadStep::MasterData(),
        UploadStep::Answers(QStringLiteral("F0")),
        UploadStep::Answers(QStringLiteral("F3")),
        UploadStep::Answers(QStringList{QStringLiteral("F1"), QStringLiteral("F2")}),
        UploadStep::Answers(QStringLiteral("F83010")),
        UploadStep::Answers(QStringLiteral("F83011")),
        UploadStep::Answers(QStringLiteral("F83012")),
    };
    for (const char *group : {"F61", "F62", "F71", "F72"})
        for (int part = 1; part <= 3; ++part)
            steps.append(UploadStep::Answers(QString::fromLatin1(group) + QStringLiteral("0%1").arg(part)));
    steps.append(UploadStep::Answers(QStringLiteral("F9")));
    return steps;
}

int SubmissionProgress(int done, int count)
{
    return done >= count ? 100 : 5 * done;
}

QString SubmissionTimeStamp(const QDateTime &localTime, bool remoteBrowser)
{
    QString stamp = localTime.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    if (remoteBrowser)
        stamp += QStringLiteral(" (web)");
    return stamp;
}

QString OneLineRemark(const QString &text)
{
    return ReplaceLineBreaks(text, QStringLiteral(" ")).trimmed();
}
