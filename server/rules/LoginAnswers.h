#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Answers of the login requests and the messages built into the program
// (needed before any texts are loaded). Each message is its German part,
// "||" and its French part.

// Why a connection goes without encryption.
enum class TlsOutcome {
    Unavailable, // no TLS on this computer: plain HTTP from the start
    Untrusted,   // the server's certificate is not trusted
    NoTlsAnswer, // the server gave no answer over TLS
};

namespace BuiltInMessage {
QString ConnectionFailed(const QString &webAccessHost);
// The status line of a login that goes on over plain HTTP, with the reason.
QString UnencryptedConnection(TlsOutcome why);
// The message when the deployment allows no plain HTTP and TLS failed.
QString EncryptedConnectionFailed(TlsOutcome why);
// The configuration names no address under `key`.
QString AddressMissing(const QString &key);
extern const QString VersionUnsupported;
extern const QString NewVersionAvailable;
extern const QString AccessDisabled;
extern const QString LoginFailed;
extern const QString TooManyFailures;
} // namespace BuiltInMessage

// A built-in message as shown: every "|" becomes CR LF.
QString BuiltInForDisplay(const QString &message);

// The text with leading and trailing blanks and control characters removed.

// The rows of a keyed table from a ";"-separated answer: line k becomes row
// k, so line 0 lands in the header row; a line with fewer than `minFields`
// fields becomes an empty row.
QVector<QStringList> KeyedRowsFromAnswer(const QString &text, int minFields);

// The master-data answer rejects the user name or password.
bool IsLoginRejection(const QString &answer);

// U-number and value pairs of a master-data answer: the first line holds the
// U-numbers, the second their values; pairs with an empty value are left
// out. An answer with fewer than two lines gives none.
QVector<QPair<QString, QString>> MasterDataValues(const QString &answer);

// Whether the access years of the master data exclude `year`. The first year
// empty or "0" refuses; the last year empty or "0" sets no limit. A year that
// is not a number refuses.
bool AccessRefused(const QString &firstYear, const QString &lastYear, int year);
