#pragma once

#include "windows/widgets/StringGrid.h"

#include <QHeaderView>
#include <QStringList>
#include <QTest>

// Driving a string grid the way a user does, for the form tests.
namespace GridDriver {

inline QPoint cellCenter(const StringGrid *grid, int col, int row)
{
    return grid->visualRect(grid->model()->index(row - grid->fixedRows(), col)).center();
}

inline void clickCell(StringGrid *grid, int col, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, col, row));
}

// A click in the middle of a column title (near its edges the header would
// take it for the start of a resize).
inline void clickTitle(StringGrid *grid, int col)
{
    QHeaderView *h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
}

// The texts of a column's data cells, top to bottom.
inline QStringList column(const StringGrid *grid, int col)
{
    QStringList out;
    for (int r = grid->fixedRows(); r < grid->rowCount(); ++r)
        out.append(grid->cell(col, r));
    return out;
}

// Types into a cell as a user does: F2 opens the editor, the old text is
// deleted, the new text typed and Enter ends the editing.
inline void typeIntoCell(StringGrid *grid, int col, int row, const QString &text)
{
    grid->setFocus();
    grid->setCurrentCell(col, row);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit *editor = grid->inplaceEditor();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_End);
    while (!editor->text().isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!grid->inplaceEditor());
}

} // namespace GridDriver
