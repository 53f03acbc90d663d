/*
 * Holds rows of text cells and serves them both to code, through cell and findRow, and to views as
 * a Qt table model. Every change raises a revision counter. Changes that can move keys mark the
 * key index stale, and findRow rebuilds it on the next lookup. Rows from fixedRows down are
 * editable unless the table is read-only, and the fixed rows are shaded grey.
 */
#include "tables/KeyedTable.h"

#include <QBrush>
#include <QColor>

KeyedTable::KeyedTable(const QStringList &header, QObject *parent)
    : QAbstractTableModel(parent), m_columns(int(header.size()))
{
    // Row 0 is the header row; setRowCount and replaceAll both keep at least one row.
    m_rows.append(header);
}

QString KeyedTable::cell(int col, int row) const
{
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_columns)
        return {};
    return m_rows[row][col];
}

void KeyedTable::setCell(int col, int row, const QString &value)
{
    if (row < 0 || row >= m_rows.size() || col < 0 || col >= m_columns)
        return;
    QString &c = m_rows[row][col];
    // An unchanged value leaves the revision and the views untouched.
    if (c == value)
        return;
    c = value;
    ++m_revision;
    // Only column 0 holds keys, so only a write there can make the index stale.
    if (col == 0)
        invalidateIndex();
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
}

int KeyedTable::findRow(const QString &key) const
{
    // The index is a mutable cache, so a const lookup after edits still sees the current keys.
    if (!m_indexValid)
        rebuildIndex();
    return m_index.value(key, -1);
}

void KeyedTable::rebuildIndex() const
{
    // The loop stops above row 0, so a key equal to a header text is never found.
    m_index.clear();
    m_index.reserve(m_rows.size());
    // Walk from the bottom so that the upper-most row of a key wins.
    for (int r = int(m_rows.size()) - 1; r >= 1; --r)
        m_index.insert(m_rows[r][0], r);
    m_indexValid = true;
}

void KeyedTable::setFixedRows(int n)
{
    m_fixedRows = n;
    // Shading and editability of any cell may change, so the whole table is reported as changed.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1));
}

void KeyedTable::setReadOnly(bool readOnly)
{
    // Takes effect through flags() on the next edit attempt; no signal is sent.
    m_readOnly = readOnly;
}

int KeyedTable::appendRow(const QStringList &cells)
{
    const int r = rowCount();
    beginInsertRows({}, r, r);
    // Extra cells are dropped and missing ones become empty; two cells in a four-column table get
    // two empty cells appended.
    QStringList row = cells.mid(0, m_columns);
    while (row.size() < m_columns)
        row.append(QString());
    m_rows.append(row);
    endInsertRows();
    ++m_revision;
    invalidateIndex();
    return r;
}

void KeyedTable::setRowCount(int rows)
{
    // Never fewer rows than the header row; 0 becomes 1.
    rows = qMax(rows, 1);
    const int old = rowCount();
    if (rows > old) {
        beginInsertRows({}, old, rows - 1);
        QStringList empty;
        for (int c = 0; c < m_columns; ++c)
            empty.append(QString());
        while (m_rows.size() < rows)
            m_rows.append(empty);
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows({}, rows, old - 1);
        m_rows.resize(rows);
        endRemoveRows();
    }
    ++m_revision;
    invalidateIndex();
}

void KeyedTable::replaceAll(const QVector<QStringList> &rows)
{
    beginResetModel();
    m_rows.clear();
    for (const QStringList &cells : rows) {
        QStringList row = cells.mid(0, m_columns);
        while (row.size() < m_columns)
            row.append(QString());
        m_rows.append(row);
    }
    // Empty input still leaves one row of empty texts, which then serves as the header row.
    if (m_rows.isEmpty())
        m_rows.append(QStringList(QVector<QString>(m_columns)));
    endResetModel();
    ++m_revision;
    invalidateIndex();
}

void KeyedTable::clearColumn(int col)
{
    if (col < 0 || col >= m_columns)
        return;
    for (QStringList &row : m_rows)
        row[col].clear();
    ++m_revision;
    if (col == 0)
        invalidateIndex();
    // Views get one change notice for the whole column.
    emit dataChanged(index(0, col), index(rowCount() - 1, col));
}

int KeyedTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rowCount();
}

int KeyedTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant KeyedTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index.column(), index.row());
    // Fixed rows, header included, are drawn light grey; other rows get the view's default.
    if (role == Qt::BackgroundRole && index.row() < m_fixedRows)
        return QBrush(QColor(0xD3, 0xD3, 0xD3));
    return {};
}

bool KeyedTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The editability check goes through flags(), so fixed rows and read-only tables refuse edits
    // by the same rule the view uses.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    setCell(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags KeyedTable::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && !m_readOnly && index.row() >= m_fixedRows)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant KeyedTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header shows the row index itself, so the header row is 0 and data rows start
    // at 1.
    if (role == Qt::DisplayRole && orientation == Qt::Vertical)
        return section;
    return QAbstractTableModel::headerData(section, orientation, role);
}
