/*
 * Builds the program's four keyed tables and reads and writes their values by key. Row 0 of each
 * table holds the column captions and data rows follow, looked up through the key in column 0. The
 * constructor fills the U-number rows from their catalogue at once; the F-number design rows come
 * now or from a later FillFNumberRows. Values pass through CleanTableValue before they are stored,
 * and GetText expands line breaks and puts one configuration value into its text.
 */
#include "tables/SurveyTables.h"

#include "tables/FNumberCatalogue.h"

// Two indices move inward past every character with code 32 or less, e.g. "  a\t" gives "a"; an
// all-blank or empty text gives the empty text.
QString TrimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// ";" becomes a space before the trim, so "x;" ends as "x" and no separator reaches an export;
// quotes also go before the trim, so "\" x\"" ends as "x".
QString CleanTableValue(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char(';'), QLatin1Char(' '));
    v.remove(QLatin1Char('"'));
    return TrimBlanksAndControls(v);
}

SurveyTables::SurveyTables(QObject *parent, FNumberRows rows)
    : QObject(parent),
      m_f({"F-Nummer", "Aktuell", "Vorjahr", "Tol.", "Ref1", "Ref2", "Server"}, this),
      m_u({"U-Nummer", "Wert"}, this),
      m_t({"id", "Text_DE", "Text_FR", "Text_IT"}, this),
      m_k({"id", "Wert"}, this)
{
    // With FNumberRows::Later only the caption row exists until FillFNumberRows runs.
    if (rows == FNumberRows::Now)
        FillFNumberRows();

    // The rows are rebuilt from the existing caption row, with one row per catalogue key and an
    // empty value column.
    QVector<QStringList> u;
    u.append(m_u.row(0));
    for (const QString &key : UNumberCatalogue())
        u.append({key, QString()});
    m_u.replaceAll(u);
    m_u.setFixedRows(UFixedRowsNormal);

    m_t.setRowCount(2);
    m_k.setRowCount(2);
    m_k.setReadOnly(true);
}

void SurveyTables::FillFNumberRows()
{
    // More than the caption row means the design rows are already there, so a second call leaves
    // the table and its answers alone.
    if (m_f.rowCount() > 1)
        return;
    QVector<QStringList> f;
    // One caption row plus the 2623 design rows.
    f.reserve(2624);
    f.append(m_f.row(0));
    // Aktuell, Vorjahr and Server start empty, while Tol., Ref1 and Ref2 come from the design
    // catalogue.
    for (const FNumberDesignRow &r : FNumberCatalogue())
        f.append({r.fnumber, QString(), QString(), r.tol, r.ref1, r.ref2, QString()});
    m_f.replaceAll(f);
}

bool SurveyTables::SetUValue(const QString &unumber, const QString &value)
{
    // An unknown U-number stores nothing and reports false.
    const int r = m_u.findRow(unumber);
    if (r < 0)
        return false;
    m_u.setCell(1, r, CleanTableValue(value));
    return true;
}

bool SurveyTables::SetFValue(const QString &fnumber, const QString &value, int column)
{
    const int r = m_f.findRow(fnumber);
    // The column must be one of the seven columns of the table.
    if (r < 0 || column < 0 || column >= m_f.columnCount())
        return false;
    m_f.setCell(column, r, CleanTableValue(value));
    return true;
}

QString SurveyTables::GetUValue(const QString &unumber) const
{
    return m_u.cell(1, m_u.findRow(unumber));
}

QString SurveyTables::GetFValue(const QString &fnumber, int column) const
{
    return m_f.cell(column, m_f.findRow(fnumber));
}

QString SurveyTables::GetConfigValue(const QString &key) const
{
    return m_k.cell(1, m_k.findRow(key));
}

QString SurveyTables::GetText(int id, int column) const
{
    // Ids are stored as decimal text, so 2000 is looked up as "2000".
    const int r = m_t.findRow(QString::number(id));
    if (r < 0)
        return {};
    QString text = m_t.cell(column, r);
    // "|" stands for a line break in the stored texts and becomes CR LF.
    text.replace(QLatin1Char('|'), QLatin1String("\r\n"));
    static const QLatin1String marker("Toleranz_t");
    // Only the first marker found is used: the name is the 12 characters from it, e.g.
    // "Toleranz_t01", and every occurrence of that name is replaced by the configuration value
    // under that key.
    const qsizetype at = text.indexOf(marker);
    if (at >= 0) {
        const QString name = text.mid(at, 12);
        text.replace(name, GetConfigValue(name));
    }
    return text;
}
