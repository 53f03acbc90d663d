#pragma once

#include <QString>
#include <QStringList>

// One step of an upload chain: the master data, or the answers under one or
// more F-number prefixes, sent one after the other.
struct UploadStep
{
    static UploadStep MasterData() { return UploadStep{true, {}}; }
    static UploadStep Answers(const QString &prefix) { return UploadStep{false, {prefix}}; }
    static UploadStep Answers(const QStringList &prefixes) { return UploadStep{false, prefixes}; }

    bool masterData = false;
    QStringList prefixes;

    bool operator==(const UploadStep &other) const = default;
};
