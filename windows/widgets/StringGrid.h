#pragma once

#include "windows/widgets/GridEvent.h"
#include "windows/widgets/KeyFilter.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVector>


class StringGridModel;

// Metadata of one grid column.
struct GridColumn
{
    int width = 64;
    int tag = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    bool readOnly = false;
    bool bold = false;
    QColor color;     // background of the column's data cells (invalid: grid colour)
    QColor fontColor; // invalid: black
};

// What a cell looks like when it is painted; the prepare-canvas handler may
// change any of it just before the cell is drawn.
struct CellStyle
{
    QColor background;
    QColor fontColor;
    Qt::Alignment alignment;
    bool bold = false;
};

// A string grid addressed as (column, row). Rows 0 .. fixedRows-1 are title
// rows (drawn as the column titles), `rowCount()` counts them too. The cells
// are the grid's own data; the view paints them through the events below.
//
// Columns are declared in the window definition through the `columns`
// property, one entry per column: "title|width|tag|align|flags" where align
// is l, c or r and flags is a space-separated list of: hidden, ro, bold,
// bg=#RRGGBB, fg=#RRGGBB. A width of 0 hides the column.
class StringGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QStringList columns READ columnSpecs WRITE setColumnSpecs)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(int fixedRows READ fixedRows WRITE setFixedRows)
    Q_PROPERTY(int defaultRowHeight READ defaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor fixedColor READ fixedColor WRITE setFixedColor)
    Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor)
    Q_PROPERTY(bool titleBold READ titleBold WRITE setTitleBold)
    Q_PROPERTY(bool editing READ editing WRITE setEditing)
    Q_PROPERTY(bool rowSelect READ rowSelect WRITE setRowSelect)
    Q_PROPERTY(bool columnClickSorts READ columnClickSorts WRITE setColumnClickSorts)
    Q_PROPERTY(bool autoAdvanceDown READ autoAdvanceDown WRITE setAutoAdvanceDown)
public:
    explicit StringGrid(QWidget *parent = nullptr);
    ~StringGrid() override;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // --- shape -----------------------------------------------------------
    int colCount() const { return int(m_columns.size()); }
    void setColCount(int count);
    int rowCount() const { return int(m_cells.size()); }
    // Grows or shrinks the grid at the end; raises the row-inserted or
    // row-deleted event.
    void setRowCount(int count);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    // Rows that hold data: rowCount() - fixedRows().
    int dataRowCount() const { return rowCount() - m_fixedRows; }

    QStringList columnSpecs() const { return m_columnSpecs; }
    void setColumnSpecs(const QStringList &specs);
    GridColumn &column(int col) { return m_columns[col]; }
    const GridColumn &column(int col) const { return m_columns[col]; }
    void setColumnWidth(int col, int width);
    void setColumnVisible(int col, bool visible);

    // --- cells -----------------------------------------------------------
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // Title of a column: the cell of the (last) title row.
    QString columnTitle(int col) const { return cell(col, m_fixedRows - 1); }
    void setColumnTitle(int col, const QString &title);
    void clearCells(); // empties every data cell

    // Removes data row `row` by moving the rows below it up and shrinking
    // the row count (raises the row-deleted event).
    void deleteRow(int row);

    // --- current cell and selection --------------------------------------
    int col() const;
    int row() const;
    void setCurrentCell(int col, int row);
    // The selected range (grid coordinates); the current cell when nothing
    // else is selected.
    int selectionLeft() const;
    int selectionTop() const;
    void selectCells(int left, int top, int right, int bottom);
    int leftCol() const;
    void setLeftCol(int col);
    int topRow() const;
    void setTopRow(int row);

    // --- sorting ----------------------------------------------------------
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(Qt::SortOrder order) { m_sortOrder = order; }
    // Sorts the data rows by a column with the compare-cells event (plain
    // text comparison without one), in the current sort order.
    void sortByColumn(int col);

    // --- looks and options -------------------------------------------------
    int defaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int height);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor fixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor &color);
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &color);
    bool titleBold() const { return m_titleBold; }
    void setTitleBold(bool bold);
    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    bool rowSelect() const { return m_rowSelect; }
    void setRowSelect(bool rowSelect);
    bool columnClickSorts() const { return m_columnClickSorts; }
    void setColumnClickSorts(bool sorts) { m_columnClickSorts = sorts; }
    bool autoAdvanceDown() const { return m_autoAdvanceDown; }
    void setAutoAdvanceDown(bool down) { m_autoAdvanceDown = down; }

    // The style of a cell after the prepare-canvas event; used by painting
    // and by code that reads colours back.
    CellStyle cellStyle(int col, int row, bool selected = false) const;
    // The in-place editor while a cell is being edited, else nullptr.
    QLineEdit *inplaceEditor() const;
    // Repaints every cell and title (runs prepare-canvas again).
    void invalidate();

    // --- events ------------------------------------------------------------
    // Every event takes several handlers (see GridEvent); they run in the
    // order they were attached.
    GridEvent<int, int, CellStyle &> onPrepareCanvas; // col, row, style to change
    // col, row, hint: a handler that sets `hint` (also to the empty text)
    // replaces the grid's own hint; a null text keeps it.
    GridEvent<int, int, QString &> onGetCellHint;
    // acol, arow, bcol, brow, result: negative, 0 or positive. Without a
    // handler the texts are compared as they are.
    GridEvent<int, int, int, int, int &> onCompareCells;
    GridEvent<int, int> onRowsDeleted;  // fromRow, toRow (rows as they were)
    GridEvent<int, int> onRowsInserted; // fromRow, toRow
    GridEvent<int, int, bool &> onSelectCell; // col, row, canSelect
    GridEvent<int, int, const QString &> onSetEditText;
    // The typed character; a handler may change it or set it to QChar(0),
    // which drops the key.
    GridEvent<QChar &> onKeyPress;
    // Key down: set `key` to 0 to swallow the key.
    GridEvent<int &, Qt::KeyboardModifiers> onKeyDown;
    GridEvent<> onClick;
    GridEvent<> onDblClick;
    GridEvent<> onEditingDone;
    GridEvent<> onExit;
    GridEvent<int, int> onSelection;
    GridEvent<> onTopLeftChanged;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    friend class StringGridModel;
    friend class StringGridDelegate;
    friend class StringGridHeader;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void applyColumnGeometry();
    void updateHeaderVisibility();
    void onTitleClicked(int col);
    QModelIndex indexOf(int col, int row) const;
    bool cellEditable(int col, int row) const;
    void editorCreated(QLineEdit *editor, int col, int row);
    bool handleKeyDown(QKeyEvent *event);
    KeyPressFilter keyPressFilter() const;
    void showCellHint(const QPoint &globalPos, int col, int row);

    int m_tag = 0;
    int m_fixedRows = 1;
    QStringList m_columnSpecs;
    QVector<GridColumn> m_columns;
    QVector<QStringList> m_cells;
    StringGridModel *m_model;
    int m_rowHeight = 18;
    QColor m_color{Qt::white};
    QColor m_fixedColor{0xF0, 0xF0, 0xF0};
    QColor m_selectedColor{0x33, 0x99, 0xFF};
    bool m_titleBold = false;
    bool m_editing = false;
    bool m_rowSelect = false;
    bool m_columnClickSorts = false;
    bool m_autoAdvanceDown = false;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_lastSortColumn = -1;
    bool m_forwardingKey = false;
    bool m_pressedInViewport = false;
    QPointer<QLineEdit> m_editor;
    int m_editCol = -1;
    int m_editRow = -1;
};
