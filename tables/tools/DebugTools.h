#pragma once

#include <QObject>
#include <QString>

class KeyedTable;
class TForm_Main;

// Writes a keyed table in the export format: from the table's last fixed
// row on, one line per row ending with CR LF, cells separated by ";", a cell
// with a space, a control character, ";" or a double quote enclosed in
// double quotes. Returns an error text, empty on success.
QString ExportKeyedTable(const KeyedTable &table, const QString &path);

// The Debug page: the four keyed tables side by side and the developer
// buttons that export, fill, clear and send them and collect texts from
// the controls.
class DebugTools : public QObject
{
    Q_OBJECT
public:
    explicit DebugTools(TForm_Main &main);

    void Button1Click(); // export the answer table
    void Button2Click(); // export the master-data table
    void Button3Click(); // send the master data
    void Button4Click(); // send all answers
    void Button5Click(); // fill: every answer becomes its F-number
    void Button6Click(); // clear the current answers
    void Button7Click(); // import texts from the controls' tags
    void Button8Click(); // export the text table
    void Button9Click(); // send the answer of the selected row

    // Gives the Debug page's four views their tables, once.
    void attachViews();

private:
    void exportTable(const KeyedTable &table, const QString &fileName);
    void reportUpload(bool ok);

    TForm_Main &m;
    bool m_viewsAttached = false;
};
