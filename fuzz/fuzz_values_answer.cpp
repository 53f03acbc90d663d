// The previous-year and saved-values answers of the login: answer lines into
// the answer table, then the way back: nothing counts as changed right after
// loading, and an answer upload as the stand-in server reads it carries
// exactly the F-numbers and answers of the table.
#include "ServerAnswer.h"

#include "server/rules/SurveyDataAnswers.h"
#include "server/rules/UploadBodies.h"
#include "tables/Delimited.h"

#include <QSet>

#include <algorithm>

using fuzz::Show;

namespace {

// Prefixes of the save chains. The wide ones of the submission ("F1", "F9",
// ...) select hundreds of rows and would slow every run down without
// checking anything the narrow ones do not. Most runs upload a single row
// instead (see below).
const char *const Prefixes[] = {"F0102", "F99010203", "F99010199", "F0101", "F0103", "F3101",
                                "F8301", "F6101", "F7203", "F83011", "F9901"};

void checkUpload(const KeyedTable &f, const QString &prefix, const QString &year, const QString &user)
{
    const AnswerUpload upload = SelectAnswers(f, prefix, year, user, false);
    const QByteArray body = FormBody(QStringLiteral("f-nummern"), upload.csv);
    const auto form = statserver::DecodeForm(fuzz::StdString(body));
    FUZZ_CHECK(form && form->count("f-nummern"), Show(QString::fromLatin1(body)));
    const std::string &csv = form->at("f-nummern");
    FUZZ_CHECK(statserver::IsValidUtf8(csv), Show(csv));
    const std::vector<std::string> lines = statserver::SplitLinesCrLf(csv);
    FUZZ_CHECK(!lines.empty() && lines[0] == "jahr;benutzernummer;fnummer;antwort", Show(csv));
    FUZZ_CHECK(lines.size() == std::size_t(upload.sent.size()) + 1, Show(csv));
    for (qsizetype i = 0; i < upload.sent.size(); ++i) {
        // The server takes the answer as everything after the third ";".
        const std::string &line = lines[std::size_t(i) + 1];
        std::size_t at = 0;
        std::vector<std::string> head;
        for (int k = 0; k < 3; ++k) {
            const std::size_t sep = line.find(';', at);
            FUZZ_CHECK(sep != std::string::npos, Show(line));
            head.push_back(line.substr(at, sep - at));
            at = sep + 1;
        }
        const int row = upload.sent[i].row;
        FUZZ_CHECK(fuzz::FromStd(head[2]) == f.cell(0, row), Show(line));
        FUZZ_CHECK(fuzz::FromStd(head[0]) == WireAnswer(year) && fuzz::FromStd(head[1]) == WireAnswer(user),
                   Show(line));
        FUZZ_CHECK(fuzz::FromStd(line.substr(at)) == upload.sent[i].value,
                   Show(upload.sent[i].value) + QStringLiteral(" arrives as ") + Show(line));
        FUZZ_CHECK(upload.sent[i].value == WireAnswer(f.cell(ColAktuell, row)), Show(upload.sent[i].value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Seven runs in eight upload the row of a value the answer set (so that
    // the fuzzed values go through the upload), or the one row of the survey
    // status when it set none; the eighth a save chain's prefix, whose rows
    // the answer may or may not have set.
    const bool followValue = input.ConsumeIntegralInRange<int>(0, 7) != 0;
    QString prefix = QLatin1String(Prefixes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(Prefixes) - 1)]);
    // Year and user number come from answers of the server, so they are
    // well-formed text.
    const QString year = QString::fromStdString(input.ConsumeRandomLengthString(8));
    const QString user = QString::fromStdString(input.ConsumeRandomLengthString(12));
    const QString answer = fuzz::ReadAnswer(input.ConsumeRemainingBytesAsString());

    const QVector<QPair<QString, QString>> values = AnswerValues(answer);
    for (const auto &[fnumber, value] : values)
        FUZZ_CHECK(!value.isEmpty(), Show(fnumber));
    // An answer turned away as unreadable holds no value the login would miss.
    if (!IsReadableValuesAnswer(answer))
        FUZZ_CHECK(values.isEmpty(), Show(answer));

    SurveyTables &tables = fuzz::Tables();
    KeyedTable &f = tables.fnummern();
    QSet<int> touched;
    for (const auto &[fnumber, value] : values) {
        const int r = f.findRow(fnumber);
        if (r >= 0)
            touched.insert(r);
        tables.SetFValue(fnumber, value, ColVorjahr);
        tables.SetFValue(fnumber, value, ColAktuell);
        tables.SetFValue(fnumber, value, ColServer);
    }
    for (const int r : touched) {
        const QString stored = f.cell(ColAktuell, r);
        FUZZ_CHECK(!stored.contains(QLatin1Char(';')) && !stored.contains(QLatin1Char('"')), Show(stored));
        FUZZ_CHECK(stored == f.cell(ColServer, r) && stored == f.cell(ColVorjahr, r), Show(stored));
    }

    if (followValue)
        prefix = touched.isEmpty() ? QStringLiteral("F99010199")
                                   : f.cell(0, *std::min_element(touched.cbegin(), touched.cend()));

    // Right after loading, what the server holds is what the table holds.
    const AnswerUpload changed = SelectAnswers(f, prefix, year, user, true);
    FUZZ_CHECK(changed.sent.isEmpty(), Show(prefix) + QStringLiteral(" ") + Show(changed.csv));

    checkUpload(f, prefix, year, user);

    for (const int r : touched)
        for (const int col : {ColAktuell, ColVorjahr, ColServer})
            f.setCell(col, r, QString());
    return 0;
}
