#pragma once

#include <QByteArray>
#include <QString>

// Form encoding of the upload bodies, byte by byte over the UTF-8 form of
// the text: "*", "-", ".", digits, "@", letters and "_" stay, a space becomes
// "+", every other byte "%" and two upper-case hexadecimal digits.
QString UrlEncode(const QString &text);
