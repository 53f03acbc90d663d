#pragma once

#include "server/rules/UploadStep.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// The uploads of the submission, one entry a step: the master data, the
// networks and gas delivery, the gas storage, the pipeline network (two
// prefixes in one step), the cantons in three parts, the twelve damage
// groups, and last the status, completion marks, remarks and time stamp.
QVector<UploadStep> SubmissionSteps();

// The position of the progress bar once `done` of `count` steps were
// accepted: five per step, full (100) after the last one.
int SubmissionProgress(int done, int count);

// The position the progress bar returns to after a submission.
constexpr int SubmissionProgressAtRest = 10;

// The stored time of a submission: local date and time "yyyy-mm-dd hh:mm",
// followed by " (web)" when the program runs in a remote browser.
QString SubmissionTimeStamp(const QDateTime &localTime, bool remoteBrowser);

// A remark as it is stored: every line break a space, trimmed.
QString OneLineRemark(const QString &text);
