/*
 * Records every box the code under test shows and scripts the answers to its questions. Each box
 * is logged before onBox runs, and a question takes the next queued answer.
 */
#include "support/FakePlatform.h"

#include <QTest>

QStringList FakePlatform::messages() const
{
    QStringList out;
    for (const Box &b : boxes)
        if (b.kind == Box::Message)
            out.append(b.text);
    return out;
}

void FakePlatform::showMessage(QWidget *, const QString &text)
{
    Box b{Box::Message, QString(), text, QString(), QString(), BoxIcon::None};
    boxes.append(b);
    // The callback runs with the box already in boxes, so it can inspect the log as it stands
    // while the box is up.
    if (onBox)
        onBox(b);
}

bool FakePlatform::askQuestion(QWidget *, const QString &caption, const QString &text, const QString &yesCaption,
                               const QString &noCaption, BoxIcon icon)
{
    Box b{Box::Question, caption, text, yesCaption, noCaption, icon};
    boxes.append(b);
    if (onBox)
        onBox(b);
    // A missing answer records a test failure and answers "no" rather than waiting for a user.
    if (answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question box: ") + text), __FILE__, __LINE__);
        return false;
    }
    return answers.dequeue();
}
