#include "tables/tools/DebugTools.h"

#include "app/TForm_Main.h"
#include "localisation/Localisation.h"
#include "platform/Platform.h"
#include "server/ServerSession.h"
#include "tables/Delimited.h"
#include "tables/TextFile.h"

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

QString ExportKeyedTable(const KeyedTable &table, const QString &path)
{
    QByteArray out;
    for (int r = qMax(0, table.fixedRows() - 1); r < table.rowCount(); ++r) {
        out.append(JoinDelimited(table.row(r), QLatin1Char(';'), QuoteRule::Export).toUtf8());
        out.append("\r\n");
    }
    return WriteTextFile(path, out);
}

DebugTools::DebugTools(TForm_Main &main) : QObject(&main), m(main)
{
    // The four tables reach their views when the Debug page is first shown
    // (or a tool needs a view): measuring the rows of a table of thousands
    // costs the start of the program, and a view that is never looked at
    // would follow every change of the tables during the login.
    connect(m.PageControl1, &QStackedWidget::currentChanged, this, [this](int index) {
        QWidget *page = m.PageControl1->widget(index);
        auto *view = m.findChild<QTableView *>(QStringLiteral("StringGrid_FNummern"));
        if (page && view && page->isAncestorOf(view))
            attachViews();
    });
    const std::pair<const char *, void (DebugTools::*)()> buttons[] = {
        {"Button1", &DebugTools::Button1Click}, {"Button2", &DebugTools::Button2Click},
        {"Button3", &DebugTools::Button3Click}, {"Button4", &DebugTools::Button4Click},
        {"Button5", &DebugTools::Button5Click}, {"Button6", &DebugTools::Button6Click},
        {"Button7", &DebugTools::Button7Click}, {"Button8", &DebugTools::Button8Click},
        {"Button9", &DebugTools::Button9Click},
    };
    for (const auto &[name, handler] : buttons)
        if (auto *b = m.findChild<QPushButton *>(QString::fromLatin1(name)))
            connect(b, &QPushButton::clicked, this, handler);
}

void DebugTools::attachViews()
{
    if (m_viewsAttached)
        return;
    m_viewsAttached = true;
    const std::pair<const char *, KeyedTable *> views[] = {
        {"StringGrid_FNummern", &m.tables().fnummern()},
        {"StringGrid_UNummern", &m.tables().unummern()},
        {"StringGrid_Texte", &m.tables().texte()},
        {"StringGrid_Konfiguration", &m.tables().konfiguration()},
    };
    for (const auto &[name, table] : views) {
        if (auto *view = m.findChild<QTableView *>(QString::fromLatin1(name))) {
            // The headers are set up before the table arrives: a header told
            // its row size first does not measure every row.
            view->horizontalHeader()->hide(); // row 0 holds the column captions
            view->verticalHeader()->setDefaultSectionSize(18);
            view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            view->setModel(table);
        }
    }
}

void DebugTools::exportTable(const KeyedTable &table, const QString &fileName)
{
    const QString error = ExportKeyedTable(table, fileName);
    if (!error.isEmpty())
        m.platform().showMessage(&m, error);
}

void DebugTools::reportUpload(bool ok)
{
    m.platform().showMessage(&m, m.T(ok ? 2000 : 2001));
}

void DebugTools::Button1Click()
{
    exportTable(m.tables().fnummern(), QStringLiteral("F-Nummern.csv"));
}

void DebugTools::Button2Click()
{
    exportTable(m.tables().unummern(), QStringLiteral("U-Nummern.csv"));
}

void DebugTools::Button8Click()
{
    exportTable(m.tables().texte(), QStringLiteral("Texte_export.csv"));
}

void DebugTools::Button3Click()
{
    reportUpload(m.server().UploadMasterData());
}

void DebugTools::Button4Click()
{
    reportUpload(m.server().UploadAnswers(QStringLiteral("F")));
}

void DebugTools::Button9Click()
{
    attachViews();
    auto *view = m.findChild<QTableView *>(QStringLiteral("StringGrid_FNummern"));
    int row = -1;
    if (view && view->selectionModel()) {
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        if (!selected.isEmpty()) {
            row = selected.first().row();
            for (const QModelIndex &i : selected)
                row = qMin(row, i.row());
        } else if (view->currentIndex().isValid()) {
            row = view->currentIndex().row();
        }
    }
    // Without a data row there is no F-number to send: the header's
    // "F-Nummer" as prefix would select nothing and report success.
    const QString fnumber = row >= 1 ? m.tables().fnummern().cell(0, row) : QString();
    if (fnumber.isEmpty()) {
        m.platform().showMessage(&m, QStringLiteral("Bitte zuerst in der Tabelle der F-Nummern die Zeile der "
                                                    "F-Nummer markieren, die gesendet werden soll."));
        return;
    }
    reportUpload(m.server().UploadAnswers(fnumber));
}

void DebugTools::Button5Click()
{
    KeyedTable &f = m.tables().fnummern();
    for (int r = 1; r < f.rowCount(); ++r)
        f.setCell(ColAktuell, r, f.cell(0, r));
}

void DebugTools::Button6Click()
{
    KeyedTable &f = m.tables().fnummern();
    f.clearColumn(ColAktuell);
    f.setCell(ColAktuell, 0, QStringLiteral("Aktuell"));
}

void DebugTools::Button7Click()
{
    m.localisation().ImportTextsFromTags(&m);
    for (QWidget *dialog : m.dialogsInTextOrder())
        m.localisation().ImportTextsFromTags(dialog);
}
