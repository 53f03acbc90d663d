/*
 * Loads, relabels and saves grid lists through ListBinding, which pairs a grid with its answer
 * layout and sort order. Saving sorts each grid and writes it into the answer table. It then
 * uploads every list prefix with the unchanged, completion and status answers, and on success
 * empties the grids before the caller's reload refills them.
 */
#include "forms/ListForm.h"

#include "app/TForm_Main.h"
#include "forms/FormSupport.h"
#include "forms/ListGrid.h"
#include "server/UploadChain.h"
#include "windows/widgets/StringGrid.h"

#include <QComboBox>

void LoadList(TForm_Main &m, const ListBinding &list, int sourceColumn)
{
    SetGridRows(list.grid, ReadListRows(m.tables().fnummern(), list.layout, sourceColumn));
}

void RefreshItemTexts(StringGrid *grid, int codeColumn, int textColumn, const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    for (int r = grid->fixedRows(); r < grid->rowCount(); ++r) {
        const QString text = ItemText(grid->cell(codeColumn, r), items);
        // A code without a matching item yields a null text and keeps its present text.
        if (!text.isNull())
            grid->setCell(textColumn, r, text);
    }
}

void SaveListForm(TForm_Main &m, int form, const QVector<const ListBinding *> &lists,
                  const QString &unchangedFNumber, const std::function<void()> &reload)
{
    SurveyTables &t = m.tables();
    QStringList prefixes;
    for (const ListBinding *list : lists) {
        ListRows rows = GridRows(list->grid);
        SortRows(rows, list->sortColumn, list->sortOrder);
        // The grid is reset to the sorted rows, so it shows the stored order.
        SetGridRows(list->grid, rows);
        WriteListRows(t, list->layout, rows);
        prefixes.append(list->layout.prefix);
    }
    FormSupport::MarkSurveyInProgress(m, FormSupport::SubmittedStatus::KeptInAdminMode);
    FormSupport::StoreCompletion(m, form);
    // Stores "1" when ListsUnchanged holds, else an empty value.
    t.SetFValue(unchangedFNumber, ListsUnchanged(t.fnummern(), prefixes) ? QStringLiteral("1") : QString(),
                ColAktuell);

    const QString completion = QStringLiteral("F9901010%1").arg(form);
    const bool ok = UploadChain::OfPrefixes(prefixes + QStringList{unchangedFNumber, completion,
                                                                   QStringLiteral("F99010199")})
                        .runAll(m.server());
    // The reference capture holds because FinishSave runs the refill before SaveListForm returns.
    FormSupport::FinishSave(m, form, ok, [&] {
        for (const ListBinding *list : lists)
            EmptyGrid(list->grid);
        reload();
    });
}
