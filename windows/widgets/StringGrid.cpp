/*
 * Builds a string grid on QTableView that keeps all its text in m_cells, a list of rows of
 * strings. The first fixedRows rows (0 or 1) hold the column titles, and the rest are data rows.
 * The model maps view row r to grid row r + fixedRows. The delegate paints data cells and the
 * header paints titles, both through cellStyle, which ends by calling onPrepareCanvas. Column
 * layout comes from '|'-separated specs parsed into m_columns. Editing uses one QLineEdit tracked
 * in m_editor, and every text change goes through setCell, which notifies the model or the header.
 */
#include "windows/widgets/StringGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

// ---------------------------------------------------------------------------
// Model: exposes the data rows (rows fixedRows .. rowCount-1) to the view.

class StringGridModel : public QAbstractTableModel
{
public:
    // The model keeps a pointer back to the grid, which is also its QObject parent, and reads all
    // text from it.
    explicit StringGridModel(StringGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Only data rows are counted, and qMax keeps the count from going negative. A valid parent
        // gives 0 because the table is flat.
        return parent.isValid() ? 0 : qMax(0, m_grid->dataRowCount());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_grid->colCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Display and edit both read the grid cell one row below the model row when there is a
        // title row: model row 0 is grid row 1.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_grid->cell(index.column(), index.row() + m_grid->fixedRows());
        return {};
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // The write goes through setCell, which emits dataChanged itself. The method returns true
        // even when setCell ignores an out-of-range cell.
        m_grid->setCell(index.column(), index.row() + m_grid->fixedRows(), value.toString());
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The edit flag follows cellEditable, so read-only columns and a grid with editing off
        // show no editor.
        if (index.isValid() && m_grid->cellEditable(index.column(), index.row() + m_grid->fixedRows()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_grid->columnTitle(section);
        return {};
    }

    // These wrappers let the grid call the protected begin and end notifications. Each change to
    // m_cells that adds, removes or resets rows must be wrapped in one matching pair.
    void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemove() { endRemoveRows(); }
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void cellChanged(int col, int dataRow)
    {
        const QModelIndex i = index(dataRow, col);
        emit dataChanged(i, i);
    }
    // Covers all columns, and qMax keeps the last index at 0 when there are none.
    void titlesChanged() { emit headerDataChanged(Qt::Horizontal, 0, qMax(0, m_grid->colCount() - 1)); }

private:
    StringGrid *m_grid;
};

// ---------------------------------------------------------------------------
// Delegate: paints every data cell through the prepare-canvas event and
// creates the in-place editor.

class StringGridDelegate : public QStyledItemDelegate
{
public:
    explicit StringGridDelegate(StringGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int col = index.column();
        const int row = index.row() + m_grid->fixedRows();
        bool selected = false;
        // Selection colours are used only in row-select mode. In cell mode the current cell keeps
        // its normal colours and is marked only by the focus rectangle.
        if (m_grid->rowSelect())
            selected = (option.state & QStyle::State_Selected);
        const CellStyle style = m_grid->cellStyle(col, row, selected);
        painter->save();
        painter->fillRect(option.rect, style.background);
        QFont f = option.font;
        f.setBold(style.bold);
        painter->setFont(f);
        painter->setPen(style.fontColor);
        const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
        // The text is cut with an ellipsis on the right to fit inside 3-px side insets.
        const QString text = QFontMetrics(f).elidedText(m_grid->cell(col, row), Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(style.alignment), text);
        // The dotted focus rectangle is drawn only while the grid itself has focus, and never in
        // row-select mode.
        if ((option.state & QStyle::State_HasFocus) && m_grid->hasFocus() && !m_grid->rowSelect()) {
            QPen pen(Qt::black, 1, Qt::DotLine);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The editor has no frame and takes the column's alignment and the cell's background, so
        // it matches the painted cell.
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int col = index.column();
        const int row = index.row() + m_grid->fixedRows();
        editor->setAlignment(m_grid->column(col).alignment);
        QPalette pal = editor->palette();
        pal.setColor(QPalette::Base, m_grid->cellStyle(col, row).background);
        editor->setPalette(pal);
        // Registering the editor lets the grid follow its text and filter its keys.
        m_grid->editorCreated(editor, col, row);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The view installs this delegate's own key filter on the editor after
        // creating it; the grid's filter goes in front of it again, so that the
        // grid alone ends editing on Enter (otherwise the delegate queues a
        // second commit for an editor that is gone by then).
        editor->installEventFilter(m_grid);
        auto *e = static_cast<QLineEdit *>(editor);
        const QString text = m_grid->cell(index.column(), index.row() + m_grid->fixedRows());
        // The text is set only when it differs, because setText would move the cursor to the end
        // while the user is typing.
        if (e->text() != text)
            e->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        // The editor's text is written through setCell, so the view and any open editor are
        // updated the usual way.
        m_grid->setCell(index.column(), index.row() + m_grid->fixedRows(), e->text());
    }

private:
    StringGrid *m_grid;
};

// ---------------------------------------------------------------------------
// Header: draws the title row through the prepare-canvas event.

class StringGridHeader : public QHeaderView
{
public:
    explicit StringGridHeader(StringGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        // Clicking a title can trigger a sort. Sections have a fixed size, so widths come only
        // from the column settings.
        setSectionsClickable(true);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setMinimumSectionSize(0);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // The title row is the last fixed row. With no fixed rows this is -1, which cellStyle
        // treats as a title row, but the header is hidden then.
        const int titleRow = m_grid->fixedRows() - 1;
        const CellStyle style = m_grid->cellStyle(logicalIndex, titleRow);
        painter->save();
        painter->fillRect(rect, style.background);
        painter->setPen(style.background.darker(130));
        // The right and bottom borders are drawn 30% darker than the title background.
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        QFont f = font();
        f.setBold(style.bold);
        painter->setFont(f);
        painter->setPen(style.fontColor);
        const QRect textRect = rect.adjusted(3, 0, -3, 0);
        const QString text = QFontMetrics(f).elidedText(m_grid->cell(logicalIndex, titleRow),
                                                        Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(style.alignment), text);
        painter->restore();
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        // The header is exactly one grid row high.
        s.setHeight(m_grid->defaultRowHeight());
        return s;
    }

    bool viewportEvent(QEvent *event) override
    {
        // Title hints go through the same showCellHint as data cells, with the title row.
        // Returning true stops the header's own tooltip.
        if (event->type() == QEvent::ToolTip && m_grid->fixedRows() > 0) {
            auto *he = static_cast<QHelpEvent *>(event);
            const int col = logicalIndexAt(he->pos());
            if (col >= 0) {
                m_grid->showCellHint(he->globalPos(), col, m_grid->fixedRows() - 1);
                return true;
            }
        }
        return QHeaderView::viewportEvent(event);
    }

private:
    StringGrid *m_grid;
};

// ---------------------------------------------------------------------------

namespace {

// A spec reads "title|width|tag|align|flags". For example, "Name|120|3|r|ro bold bg=yellow" gives
// the title Name, width 120, tag 3, right alignment, a read-only column, bold text and a yellow
// background.
GridColumn parseColumnSpec(const QString &declaration, QString *title)
{
    const QStringList parts = declaration.split(QLatin1Char('|'));
    GridColumn c;
    *title = parts.value(0);
    // A missing or empty width part keeps GridColumn's default width.
    if (parts.size() > 1 && !parts[1].isEmpty())
        c.width = parts[1].toInt();
    if (parts.size() > 2)
        c.tag = parts[2].toInt();
    // Any alignment other than "c" or "r" keeps the default.
    const QString align = parts.value(3).trimmed();
    if (align == QLatin1String("c"))
        c.alignment = Qt::AlignCenter;
    else if (align == QLatin1String("r"))
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Flags are separated by spaces, and unknown flags are ignored.
    for (const QString &flag : parts.value(4).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (flag == QLatin1String("hidden"))
            c.visible = false;
        else if (flag == QLatin1String("ro"))
            c.readOnly = true;
        else if (flag == QLatin1String("bold"))
            c.bold = true;
        else if (flag.startsWith(QLatin1String("bg=")))
            c.color = QColor(flag.mid(3));
        else if (flag.startsWith(QLatin1String("fg=")))
            c.fontColor = QColor(flag.mid(3));
    }
    // A width of 0 hides the column, so "Id|0" is never shown.
    if (c.width == 0)
        c.visible = false;
    return c;
}

} // namespace

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), m_model(new StringGridModel(this))
{
    // Headers first, then the model: the view's default title header would
    // otherwise be set up for the model only to be replaced.
    setHorizontalHeader(new StringGridHeader(this));
    // Rows have no row header and a fixed height of m_rowHeight.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
    // The title header is one row high.
    horizontalHeader()->setFixedHeight(m_rowHeight);
    setModel(m_model);
    setItemDelegate(new StringGridDelegate(this));
    // Columns scroll one whole column at a time, with no horizontal scroll bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // No editor opens until setEditing(true).
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setGridStyle(Qt::SolidLine);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &StringGrid::onTitleClicked);
    // Scrolling in either direction calls onTopLeftChanged.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        onTopLeftChanged();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        onTopLeftChanged();
    });
    // m_cells starts with one row, which has no cells until setColCount adds them.
    m_cells.append(QStringList());
    // The title header is shown only when there is a title row.
    updateHeaderVisibility();
}

StringGrid::~StringGrid() = default;

KeyPressFilter StringGrid::keyPressFilter() const
{
    if (!onKeyPress)
        return {};
    // onKeyPress is wrapped as a KeyPressFilter, and an empty filter is returned when no handler
    // is set. The lambda captures this, so it must not outlive the grid.
    return [this](QChar &key) { onKeyPress(key); };
}

// Inside a model reset, every row, including the title row, is padded with empty strings or cut
// from the end to count cells, and m_columns is resized to match.
void StringGrid::setColCount(int count)
{
    count = qMax(0, count);
    m_model->beginReset();
    m_columns.resize(count);
    for (QStringList &row : m_cells) {
        while (row.size() < count)
            row.append(QString());
        while (row.size() > count)
            row.removeLast();
    }
    m_model->endReset();
    applyColumnGeometry();
}

void StringGrid::setColumnSpecs(const QStringList &specs)
{
    // The column count follows the spec count. Each title goes into the title row, and is dropped
    // when there is no title row.
    m_columnSpecs = specs;
    setColCount(int(specs.size()));
    for (int c = 0; c < specs.size(); ++c) {
        QString title;
        m_columns[c] = parseColumnSpec(specs[c], &title);
        if (m_fixedRows > 0)
            m_cells[m_fixedRows - 1][c] = title;
    }
    m_model->titlesChanged();
    applyColumnGeometry();
}

// Hidden columns keep their stored width, and visible ones take it.
void StringGrid::applyColumnGeometry()
{
    for (int c = 0; c < m_columns.size(); ++c) {
        setColumnHidden(c, !m_columns[c].visible);
        if (m_columns[c].visible)
            QTableView::setColumnWidth(c, m_columns[c].width);
    }
}

void StringGrid::setColumnWidth(int col, int width)
{
    if (col < 0 || col >= colCount())
        return;
    m_columns[col].width = width;
    // A width of 0 also hides the column, as in the specs. A later non-zero width does not show it
    // again; setColumnVisible must be called for that.
    if (width == 0)
        m_columns[col].visible = false;
    applyColumnGeometry();
}

void StringGrid::setColumnVisible(int col, bool visible)
{
    if (col < 0 || col >= colCount())
        return;
    m_columns[col].visible = visible;
    applyColumnGeometry();
}

void StringGrid::setRowCount(int count)
{
    // The grid never has fewer rows than fixed rows: setRowCount(0) with one title row keeps one
    // row.
    count = qMax(count, m_fixedRows);
    const int old = rowCount();
    if (count == old)
        return;
    QStringList empty;
    for (int c = 0; c < colCount(); ++c)
        empty.append(QString());
    if (count > old) {
        // Model rows do not count the title row. Growing from 3 to 5 grid rows with one title row
        // inserts model rows 2 to 3.
        const int firstData = old - m_fixedRows;
        m_model->beginInsert(firstData, count - m_fixedRows - 1);
        while (m_cells.size() < count)
            m_cells.append(empty);
        m_model->endInsert();
        // onRowsInserted receives grid row numbers, old to count - 1.
        onRowsInserted(old, count - 1);
    } else {
        // An open editor is closed without writing its text before rows are removed, since its row
        // may be among them.
        if (m_editor)
            closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
        // Shrinking from 5 to 3 grid rows with one title row removes model rows 2 to 3.
        // onRowsDeleted then gets grid rows 3 to 4.
        m_model->beginRemove(count - m_fixedRows, old - m_fixedRows - 1);
        m_cells.resize(count);
        m_model->endRemove();
        onRowsDeleted(count, old - 1);
    }
}

void StringGrid::setFixedRows(int rows)
{
    // Only 0 or 1 title rows are allowed.
    rows = qBound(0, rows, 1);
    if (rows == m_fixedRows)
        return;
    m_model->beginReset();
    if (rows > m_fixedRows) {
        QStringList empty;
        for (int c = 0; c < colCount(); ++c)
            empty.append(QString());
        // Adding the title row prepends an empty row, so data rows keep their model rows but their
        // grid row numbers grow by one. The new titles stay empty until setColumnSpecs or
        // setColumnTitle fills them.
        m_cells.prepend(empty);
    } else if (!m_cells.isEmpty()) {
        // Removing the title row drops the first row and its titles.
        m_cells.removeFirst();
    }
    m_fixedRows = rows;
    m_model->endReset();
    updateHeaderVisibility();
    applyColumnGeometry();
}

void StringGrid::updateHeaderVisibility()
{
    horizontalHeader()->setVisible(m_fixedRows > 0);
}

QString StringGrid::cell(int col, int row) const
{
    // Any out-of-range cell reads as an empty string.
    if (row < 0 || row >= m_cells.size() || col < 0 || col >= colCount())
        return {};
    return m_cells[row].value(col);
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= m_cells.size() || col < 0 || col >= colCount())
        return;
    QString &c = m_cells[row][col];
    // Unchanged text returns early, so no repaint or signal follows.
    if (c == text)
        return;
    c = text;
    // A title change refreshes the header. A data change emits dataChanged and copies the text
    // into an open editor on the same cell. The inequality check stops the editor's own edits from
    // resetting its cursor.
    if (row < m_fixedRows) {
        m_model->titlesChanged();
        horizontalHeader()->viewport()->update();
    } else {
        m_model->cellChanged(col, row - m_fixedRows);
        if (m_editor && m_editCol == col && m_editRow == row && m_editor->text() != text)
            m_editor->setText(text);
    }
}

void StringGrid::setColumnTitle(int col, const QString &title)
{
    if (m_fixedRows > 0)
        setCell(col, m_fixedRows - 1, title);
}

void StringGrid::clearCells()
{
    // Each cell is cleared through setCell, so every change is reported to the view.
    for (int r = m_fixedRows; r < rowCount(); ++r)
        for (int c = 0; c < colCount(); ++c)
            setCell(c, r, QString());
}

void StringGrid::deleteRow(int row)
{
    if (row < m_fixedRows || row >= rowCount())
        return;
    // Rows below are copied up one cell at a time, then the last row is dropped. Deleting row 2 of
    // 5 copies 3 to 2 and 4 to 3, then removes row 4.
    for (int i = row; i < rowCount() - 1; ++i)
        for (int c = 0; c < colCount(); ++c)
            setCell(c, i, cell(c, i + 1));
    setRowCount(rowCount() - 1);
}

QModelIndex StringGrid::indexOf(int col, int row) const
{
    // A title-row number gives a negative model row, which yields an invalid index.
    return m_model->index(row - m_fixedRows, col);
}

int StringGrid::col() const
{
    const QModelIndex i = currentIndex();
    // With no current cell, col is 0 and row is the first data row.
    return i.isValid() ? i.column() : 0;
}

int StringGrid::row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + m_fixedRows : m_fixedRows;
}

void StringGrid::setCurrentCell(int col, int row)
{
    const QModelIndex i = indexOf(col, row);
    if (i.isValid())
        setCurrentIndex(i);
}

int StringGrid::selectionLeft() const
{
    const QModelIndexList sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // In row-select mode the left edge is always 0. With an empty selection it is the current
    // column.
    if (m_rowSelect || sel.isEmpty())
        return m_rowSelect ? 0 : col();
    int left = sel.first().column();
    for (const QModelIndex &i : sel)
        left = qMin(left, i.column());
    return left;
}

int StringGrid::selectionTop() const
{
    const QModelIndexList sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (sel.isEmpty())
        return row();
    int top = sel.first().row();
    for (const QModelIndex &i : sel)
        top = qMin(top, i.row());
    // The smallest model row is converted back to a grid row.
    return top + m_fixedRows;
}

void StringGrid::selectCells(int left, int top, int right, int bottom)
{
    const QModelIndex tl = indexOf(left, top);
    const QModelIndex br = indexOf(right, bottom);
    // If either corner is invalid, for example in the title row, nothing changes.
    if (!tl.isValid() || !br.isValid())
        return;
    setCurrentIndex(tl);
    selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

int StringGrid::leftCol() const
{
    // columnAt(0) is the column at the viewport's left edge, or -1 when there is none.
    const int c = columnAt(0);
    return c < 0 ? 0 : c;
}

void StringGrid::setLeftCol(int col)
{
    // Column 0 or below scrolls fully left. Otherwise the column's cell in the top row is scrolled
    // into view.
    if (col <= 0) {
        horizontalScrollBar()->setValue(0);
        return;
    }
    scrollTo(indexOf(col, topRow()), QAbstractItemView::PositionAtTop);
}

int StringGrid::topRow() const
{
    const int r = rowAt(0);
    // rowAt(0) is the model row at the top of the viewport. An empty grid reports the first data
    // row.
    return r < 0 ? m_fixedRows : r + m_fixedRows;
}

void StringGrid::setTopRow(int row)
{
    // Any row at or above the first data row scrolls to the very top.
    if (row <= m_fixedRows)
        verticalScrollBar()->setValue(0);
    else
        scrollTo(indexOf(leftCol(), row), QAbstractItemView::PositionAtTop);
}

void StringGrid::sortByColumn(int col)
{
    const int first = m_fixedRows;
    const int n = rowCount() - first;
    if (n < 2 || col < 0 || col >= colCount())
        return;
    // Insertion sort on a permutation of the data rows: stable, and safe
    // with a compare event that is not a strict ordering. The event reads
    // the cells of the unsorted grid by their row numbers.
    QVector<int> order;
    for (int i = 0; i < n; ++i)
        order.append(first + i);
    auto compare = [&](int a, int b) {
        if (onCompareCells) {
            int result = 0;
            // The handler sets result, and only its sign is used. m_sortOrder is not applied here,
            // so a handler must reverse its own answer for descending order.
            onCompareCells(col, a, col, b, result);
            return result;
        }
        // Without a handler, QString::compare decides. It is case-sensitive and orders by UTF-16
        // code units. The result is reduced to -1, 0 or 1 and negated for descending order.
        const int r = QString::compare(cell(col, a), cell(col, b));
        const int s = r < 0 ? -1 : (r > 0 ? 1 : 0);
        return m_sortOrder == Qt::DescendingOrder ? -s : s;
    };
    for (int i = 1; i < n; ++i) {
        const int v = order[i];
        int j = i - 1;
        // Rows move only past strictly greater ones, so equal rows keep their order.
        while (j >= 0 && compare(order[j], v) > 0) {
            order[j + 1] = order[j];
            --j;
        }
        order[j + 1] = v;
    }
    QVector<QStringList> sorted;
    // Rows are copied out of the unsorted m_cells first, because writing back in place would
    // overwrite rows not yet read.
    for (int r : order)
        sorted.append(m_cells[r]);
    for (int i = 0; i < n; ++i)
        m_cells[first + i] = sorted[i];
    // One dataChanged covers all data cells. The current cell and selection stay at the same
    // positions and do not follow the moved rows.
    emit m_model->dataChanged(m_model->index(0, 0), m_model->index(n - 1, colCount() - 1));
    viewport()->update();
}

void StringGrid::onTitleClicked(int col)
{
    if (!m_columnClickSorts)
        return;
    // Clicking the same column again flips the order, and a new column starts ascending.
    if (col == m_lastSortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        m_sortOrder = Qt::AscendingOrder;
    m_lastSortColumn = col;
    sortByColumn(col);
}

void StringGrid::setDefaultRowHeight(int height)
{
    m_rowHeight = height;
    // Data rows and the title header both follow the new height.
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

void StringGrid::setColor(const QColor &color)
{
    m_color = color;
    QPalette pal = palette();
    // The palette base colours the empty area; cells take their colour from cellStyle.
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
    viewport()->update();
}

void StringGrid::setFixedColor(const QColor &color)
{
    m_fixedColor = color;
    horizontalHeader()->viewport()->update();
}

void StringGrid::setSelectedColor(const QColor &color)
{
    m_selectedColor = color;
    viewport()->update();
}

void StringGrid::setTitleBold(bool bold)
{
    m_titleBold = bold;
    horizontalHeader()->viewport()->update();
}

void StringGrid::setEditing(bool editing)
{
    m_editing = editing;
    // With editing on, a double-click, any typed key or the platform edit key opens the editor.
    setEditTriggers(editing ? (QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                               | QAbstractItemView::EditKeyPressed)
                            : QAbstractItemView::NoEditTriggers);
}

void StringGrid::setRowSelect(bool rowSelect)
{
    m_rowSelect = rowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

bool StringGrid::cellEditable(int col, int row) const
{
    // Title rows and read-only columns are never editable.
    return m_editing && row >= m_fixedRows && col >= 0 && col < colCount() && !m_columns[col].readOnly;
}

CellStyle StringGrid::cellStyle(int col, int row, bool selected) const
{
    CellStyle s;
    const bool title = row < m_fixedRows;
    // A null c means the column is out of range, and default styling is used.
    const GridColumn *c = (col >= 0 && col < colCount()) ? &m_columns[col] : nullptr;
    if (title) {
        s.background = m_fixedColor;
        s.fontColor = Qt::black;
        s.alignment = c ? c->alignment : (Qt::AlignLeft | Qt::AlignVCenter);
        s.bold = m_titleBold;
    } else {
        // Column colours override the grid colour only when they are valid.
        s.background = (c && c->color.isValid()) ? c->color : m_color;
        s.fontColor = (c && c->fontColor.isValid()) ? c->fontColor : QColor(Qt::black);
        s.alignment = c ? c->alignment : (Qt::AlignLeft | Qt::AlignVCenter);
        s.bold = c && c->bold;
        // The selected colours apply only to data cells and override the column colours.
        if (selected) {
            s.background = m_selectedColor;
            s.fontColor = Qt::white;
        }
    }
    // onPrepareCanvas sees the finished style last and may change any part of it.
    onPrepareCanvas(col, row, s);
    return s;
}

QLineEdit *StringGrid::inplaceEditor() const
{
    return m_editor;
}

void StringGrid::invalidate()
{
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

bool StringGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // An editor is refused on non-editable cells even when a trigger fired. An invalid index is
    // passed to the base class.
    if (index.isValid() && !cellEditable(index.column(), index.row() + m_fixedRows))
        return false;
    return QTableView::edit(index, trigger, event);
}

void StringGrid::editorCreated(QLineEdit *editor, int col, int row)
{
    m_editor = editor;
    m_editCol = col;
    m_editRow = row;
    // The grid's filter now sees the editor's keys before the editor does.
    editor->installEventFilter(this);
    // Each user edit is written to the cell at once and reported through onSetEditText. textEdited
    // does not fire for setText, so setCell's update of the editor does not loop back here. The
    // check ignores signals from an editor that has since been replaced.
    connect(editor, &QLineEdit::textEdited, this, [this, editor](const QString &text) {
        if (editor != m_editor)
            return;
        const int c = m_editCol, r = m_editRow;
        setCell(c, r, text);
        onSetEditText(c, r, text);
    });
}

void StringGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // These are taken before the base class closes and disposes of the editor.
    const bool wasOurs = editor == m_editor;
    const int row = m_editRow;
    QTableView::closeEditor(editor, hint);
    // Editors the grid did not register skip the hooks.
    if (!wasOurs)
        return;
    // m_editor is cleared before onEditingDone, so the handler sees no open editor.
    m_editor = nullptr;
    onEditingDone();
    Q_UNUSED(row);
}

bool StringGrid::handleKeyDown(QKeyEvent *event)
{
    if (!onKeyDown)
        return false;
    int key = event->key();
    // onKeyDown may change key. Setting it to 0 swallows the event. Any other new value is not
    // applied, and the original event continues.
    onKeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return true;
    }
    return false;
}

bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // m_forwardingKey is set while a substitute or forwarded event is being delivered, so the
        // hooks are not run on it a second time.
        if (!m_forwardingKey) {
            if (handleKeyDown(ke))
                return true;
            std::unique_ptr<QKeyEvent> replacement;
            QKeyEvent *e = FilterKeyEvent(keyPressFilter(), ke, replacement);
            if (!e)
                return true;
            // A substitute event is sent to the editor in place of the original, which is then
            // consumed.
            if (e != ke) {
                m_forwardingKey = true;
                QApplication::sendEvent(m_editor, e);
                m_forwardingKey = false;
                return true;
            }
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Enter ends editing; with auto-advance the cursor moves down.
            const int c = m_editCol, r = m_editRow;
            QLineEdit *editor = m_editor;
            // commitData writes the text through setModelData. editor and the cell position are
            // copied first because closeEditor clears m_editor.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The cursor moves down only if a row exists below, so on the last row it stays put.
            if (m_autoAdvanceDown && r + 1 < rowCount())
                setCurrentCell(c, r + 1);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    // onKeyDown sees each key on the grid first.
    if (handleKeyDown(event))
        return;
    if (!m_editor) {
        // A character typed on the grid itself: the key-press event sees it
        // before it may open the in-place editor.
        std::unique_ptr<QKeyEvent> replacement;
        QKeyEvent *e = FilterKeyEvent(keyPressFilter(), event, replacement);
        if (!e) {
            event->accept();
            return;
        }
        // Enter without Alt only moves down when auto-advance is on, and never opens the editor.
        // Alt+Enter goes to the view.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::AltModifier)) {
            if (m_autoAdvanceDown && row() + 1 < rowCount())
                setCurrentCell(col(), row() + 1);
            event->accept();
            return;
        }
        // With AnyKeyPressed, the base class may open the editor and pass this key to it. The flag
        // stops the editor's filter from running the hooks again.
        m_forwardingKey = true;
        QTableView::keyPressEvent(e);
        m_forwardingKey = false;
        event->setAccepted(e->isAccepted());
        return;
    }
    // While the editor is open, keys that reach the grid go straight to the table view.
    QTableView::keyPressEvent(event);
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    // A release counts as a click only when the press was on the grid, so a press elsewhere
    // followed by a release here does not fire onClick.
    m_pressedInViewport = true;
    QTableView::mousePressEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const bool pressed = m_pressedInViewport;
    m_pressedInViewport = false;
    if (pressed && event->button() == Qt::LeftButton)
        onClick();
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // onDblClick runs after the base class, which may already have opened an editor.
    if (event->button() == Qt::LeftButton)
        onDblClick();
}

void StringGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    QWidget *next = QApplication::focusWidget();
    // Focus moving into the editor or any child of the grid does not count as leaving. onExit runs
    // only when focus goes elsewhere.
    const bool intoEditor = next && (next == m_editor || isAncestorOf(next));
    if (!intoEditor)
        onExit();
    // The repaint removes the focus rectangle, since the delegate draws it only while the grid has
    // focus.
    viewport()->update();
}

bool StringGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *he = static_cast<QHelpEvent *>(event);
        // Hints are shown only over data cells. Empty space falls back to the table view.
        const QModelIndex i = indexAt(he->pos());
        if (i.isValid()) {
            showCellHint(he->globalPos(), i.column(), i.row() + m_fixedRows);
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void StringGrid::showCellHint(const QPoint &globalPos, int col, int row)
{
    // The widget's tooltip is the default. onGetCellHint replaces it only with a non-null string,
    // and an empty non-null string hides the tip.
    QString hint = toolTip();
    QString h;
    onGetCellHint(col, row, h);
    if (!h.isNull())
        hint = h;
    hint.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, hint, viewport());
}

void StringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (current.isValid() && onSelectCell) {
        bool canSelect = true;
        onSelectCell(current.column(), current.row() + m_fixedRows, canSelect);
        // A veto moves the current cell back to previous. That nested setCurrentIndex calls
        // currentChanged again for the old cell, running onSelectCell and onSelection for it. A
        // veto on the very first selection, with no valid previous cell, is ignored.
        if (!canSelect && previous.isValid() && previous != current) {
            QTableView::currentChanged(current, previous);
            setCurrentIndex(previous);
            return;
        }
    }
    QTableView::currentChanged(current, previous);
    // onSelection runs only once the move has been accepted, with grid row numbers.
    if (current.isValid())
        onSelection(current.column(), current.row() + m_fixedRows);
}
