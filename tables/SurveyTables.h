#pragma once

#include "tables/KeyedTable.h"

#include <QObject>
#include <QString>

// Columns of the answer table.
constexpr int ColAktuell = 1;
constexpr int ColVorjahr = 2;
constexpr int ColTol = 3;
constexpr int ColRef1 = 4;
constexpr int ColRef2 = 5;
constexpr int ColServer = 6;

// Value cleaning applied by the two setters: ";" becomes a space, double
// quotes are removed, leading and trailing characters up to code 32 go.
QString CleanTableValue(const QString &value);
// Leading and trailing characters up to code 32 (blanks and control
// characters) removed.
QString TrimBlanksAndControls(const QString &text);

// The four keyed tables of the program with their six accessors.
//   StringGrid_FNummern      answers by F-number (2623 fixed rows)
//   StringGrid_UNummern      master data by U-number (27 fixed rows)
//   StringGrid_Texte         interface texts by id and language
//   StringGrid_Konfiguration server configuration by key
class SurveyTables : public QObject
{
    Q_OBJECT
public:
    // When the 2623 design rows of the F-number table are made: by the
    // constructor, or by a later FillFNumberRows (a program that starts with
    // its login panel has no use for them before the pages exist).
    enum class FNumberRows { Now, Later };
    explicit SurveyTables(QObject *parent = nullptr, FNumberRows rows = FNumberRows::Now);
    // Fills the F-number table with its design rows; does nothing once they
    // are there.
    void FillFNumberRows();

    KeyedTable &fnummern() { return m_f; }
    KeyedTable &unummern() { return m_u; }
    KeyedTable &texte() { return m_t; }
    KeyedTable &konfiguration() { return m_k; }
    const KeyedTable &fnummern() const { return m_f; }
    const KeyedTable &unummern() const { return m_u; }
    const KeyedTable &texte() const { return m_t; }
    const KeyedTable &konfiguration() const { return m_k; }

    bool SetUValue(const QString &unumber, const QString &value);
    bool SetFValue(const QString &fnumber, const QString &value, int column);
    QString GetUValue(const QString &unumber) const;
    QString GetFValue(const QString &fnumber, int column) const;
    QString GetConfigValue(const QString &key) const;
    QString GetText(int id, int column) const;

    // The U-number table keeps 7 fixed rows normally, 4 in admin mode.
    static constexpr int UFixedRowsNormal = 7;
    static constexpr int UFixedRowsAdmin = 4;

private:
    KeyedTable m_f;
    KeyedTable m_u;
    KeyedTable m_t;
    KeyedTable m_k;
};
