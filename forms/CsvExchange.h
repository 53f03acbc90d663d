#pragma once

#include <QString>
#include <optional>

struct ImportReport;
class TForm_Main;

// The steps the CSV import and export of the list pages share: the file
// dialogs, reading and writing the file, and the messages.
namespace CsvExchange {

// Asks for a file to import and reads it. Nothing when the dialog was
// cancelled; nothing after message 2008 when the file cannot be read, so
// that the page stays as it was.
std::optional<QString> ReadChosenFile(TForm_Main &m);

// Asks for the file to export to and writes `text` there (UTF-8, replacing the
// file only once it is complete). A failure shows text `failureText`, its
// placeholder %1 (if it has one) filled with the reason. True when the file
// was written.
bool WriteChosenFile(TForm_Main &m, const QString &text, int failureText);

// Tells what an import took and left out, in the current language.
void ShowImportReport(TForm_Main &m, const ImportReport &report);

} // namespace CsvExchange
