#pragma once

// Reading a server answer as the client does, for the targets of the login
// and data-loading answers.

#include "FuzzSupport.h"

#include "tables/TextDecoding.h"
#include "tables/SurveyTables.h"

#include "Text.h" // the stand-in server's UTF-8 check

namespace fuzz {

// The answer body read as text, as the client reads every answer: UTF-8
// exactly as sent (a leading byte-order mark dropped) when the bytes are
// UTF-8 by the server's own judgement, else one Windows-1252 character per
// byte. Nothing is lost either way.
inline QString ReadAnswer(const std::string &body)
{
    const QString text = DecodeUtf8OrWindows1252(Bytes(body));
    if (statserver::IsValidUtf8(body)) {
        std::string expected = body;
        if (expected.rfind("\xEF\xBB\xBF", 0) == 0)
            expected.erase(0, 3);
        FUZZ_CHECK(StdString(text.toUtf8()) == expected, Show(body) + QStringLiteral(" -> ") + Show(text));
    } else {
        FUZZ_CHECK(text == DecodeWindows1252(Bytes(body)), Show(body) + QStringLiteral(" -> ") + Show(text));
    }
    return text;
}

// One set of tables for every run (the answer table has 2623 rows); a target
// empties what it wrote before it returns.
inline SurveyTables &Tables()
{
    static SurveyTables *tables = new SurveyTables;
    return *tables;
}

} // namespace fuzz
