#pragma once

#include <QString>

// The configuration key of the guide opened by guide button N (0 to 7 on
// the start and form pages, 9 on the submission page, which opens guide 8).
QString GuideConfigKey(int button);

// The evaluation portal: the configured address, the credential hash,
// "year=" and the survey year, joined without separators.
QString PortalAddress(const QString &configured, const QString &credentialHash, const QString &surveyYear);
