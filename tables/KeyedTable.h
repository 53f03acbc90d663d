#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// A rectangle of text cells addressed by (column, row). Row 0 is the header
// row, column 0 holds the key of a row. Lookups find the upper-most data row
// whose key equals the given text exactly; the header row is never matched.
//
// The same instance is the data of the program and the model that the Debug
// page shows, so an edit there changes the data itself.
class KeyedTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    KeyedTable(const QStringList &header, QObject *parent = nullptr);

    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()); }

    // Cell access; out-of-range reads give the empty text, writes are ignored.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &value);

    // Row of the first data row with this key, or -1.
    int findRow(const QString &key) const;

    // Number of leading rows (header included) that the Debug page does not
    // let the user edit.
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // Grows the table by one row at the end and returns its index.
    int appendRow(const QStringList &cells = {});
    // Sets the number of rows (header included); new rows are empty.
    void setRowCount(int rows);
    // Replaces every row; the first row becomes the header row.
    void replaceAll(const QVector<QStringList> &rows);
    // Empties every cell of a column, header included.
    void clearColumn(int col);

    const QStringList &row(int r) const { return m_rows[r]; }

    // Grows with every change of a cell or of the rows, so that a reader can
    // keep what it derived from the table until the table changes.
    quint64 revision() const { return m_revision; }

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent) const override;
    int columnCount(const QModelIndex &parent) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void rebuildIndex() const;
    void invalidateIndex() { m_indexValid = false; }

    int m_columns;
    int m_fixedRows = 1;
    bool m_readOnly = false;
    quint64 m_revision = 0;
    QVector<QStringList> m_rows;
    mutable QHash<QString, int> m_index;
    mutable bool m_indexValid = false;
};
