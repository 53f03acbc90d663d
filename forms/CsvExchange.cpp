/*
 * Holds the file steps the list pages share for CSV: each function asks through the main form's
 * file dialogs and stops at once on an empty path, which means the dialog was cancelled. Read and
 * write failures are reported with messages from the main form's texts.
 */
#include "forms/CsvExchange.h"

#include "app/TForm_Main.h"
#include "forms/FileDialogs.h"
#include "forms/SurveyForms.h"
#include "forms/rules/ImportReport.h"
#include "platform/Platform.h"
#include "tables/TextFile.h"

namespace CsvExchange {

std::optional<QString> ReadChosenFile(TForm_Main &m)
{
    const QString path = m.forms().fileDialogs().OpenDialog1(&m);
    if (path.isEmpty())
        return std::nullopt;
    std::optional<QString> text = ReadTextFile(path);
    if (!text)
        m.platform().showMessage(&m, m.T(2008));
    return text;
}

bool WriteChosenFile(TForm_Main &m, const QString &text, int failureText)
{
    const QString path = m.forms().fileDialogs().SaveDialog1(&m);
    if (path.isEmpty())
        return false;
    const QString error = WriteTextFile(path, text.toUtf8());
    if (!error.isEmpty()) {
        // The reason returned by WriteTextFile fills the placeholders of text failureText.
        m.platform().showMessage(&m, FillPlaceholders(m.T(failureText), {error}));
        return false;
    }
    return true;
}

void ShowImportReport(TForm_Main &m, const ImportReport &report)
{
    m.platform().showMessage(&m, report.message([&m](int id) { return m.T(id); }));
}

} // namespace CsvExchange
