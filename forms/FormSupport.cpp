/*
 * Helpers each survey form calls around ticking and saving: tint colours, the required-field
 * search, change marking, the status and completion answers, and the end of a save. They share
 * state only through the main window, namely its answer table, FormsLoading, admin mode,
 * navigation and the controls found by composed names. A save calls MarkSurveyInProgress and
 * StoreCompletion before its uploads, then FinishSave with the upload result.
 */
#include "forms/FormSupport.h"

#include "app/Navigation.h"
#include "app/TForm_Main.h"
#include "platform/Platform.h"
#include "tables/NumberRules.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>

namespace FormSupport {

QColor TintColor(Tint tint, const QColor &current)
{
    switch (tint) {
    case Tint::Unchanged: return current;
    case Tint::Input: return InputColor;
    case Tint::Match: return MatchColor;
    case Tint::Deviation: return DeviationColor;
    case Tint::Missing: return MissingValueColor;
    case Tint::Neutral: return ReadOnlyColor;
    }
    // Reached only for a value outside the listed enumerators, and then keeps the current colour.
    return current;
}

LabeledEdit *FirstEmptyRequiredEdit(QWidget *root, const QString &namePart, bool enabledOnly,
                                    const std::function<void(LabeledEdit *)> &visit)
{
    const QList<LabeledEdit *> edits = root->findChildren<LabeledEdit *>();
    for (LabeledEdit *e : edits) {
        if (!e->objectName().contains(namePart))
            continue;
        if (visit)
            visit(e);
        // An edit without a text hint is optional and a filled one passes, so both are skipped.
        if (e->placeholderText().isEmpty() || !e->text().isEmpty())
            continue;
        if (enabledOnly && !e->isEnabled())
            continue;
        return e;
    }
    return nullptr;
}

void MarkChanged(TForm_Main &m, int form, WhileLoading rule)
{
    if (m.FormsLoading && rule == WhileLoading::Skip)
        return;
    m.navigation().MarkFormChanged(form);
}

void MarkSurveyInProgress(TForm_Main &m, SubmittedStatus rule)
{
    const QString status = m.tables().GetFValue(QStringLiteral("F99010199"), ColAktuell);
    // Status "2" survives only under KeptForEveryone or in admin mode. For example, "2" saved
    // outside admin mode under KeptInAdminMode becomes "1".
    const bool keep = status == QLatin1String("2")
                      && (rule == SubmittedStatus::KeptForEveryone || m.AdminMode);
    if (!keep)
        m.tables().SetFValue(QStringLiteral("F99010199"), QStringLiteral("1"), ColAktuell);
}

void StoreCompletion(TForm_Main &m, int form)
{
    auto *box = RequireChild<QCheckBox>(&m, QStringLiteral("CheckBox_Formular%1").arg(form));
    // The form number is appended to F9901010, so form 3 writes F99010103.
    m.tables().SetFValue(QStringLiteral("F9901010%1").arg(form),
                         box->isChecked() ? QStringLiteral("2") : QStringLiteral("1"), ColAktuell);
}

void FinishSave(TForm_Main &m, int form, bool uploadsAccepted, const std::function<void()> &refill)
{
    if (!uploadsAccepted) {
        m.platform().showMessage(&m, m.T(2001));
        return;
    }
    auto *mark = RequireChild<Panel>(&m, QStringLiteral("Panel_Abgeschlossen%1").arg(form));
    auto *box = RequireChild<QCheckBox>(&m, QStringLiteral("CheckBox_Formular%1").arg(form));
    if (box->isChecked())
        mark->show();
    if (refill) {
        // FormsLoading stays raised while the refill runs, so the refill's own text changes do not
        // mark the form changed again.
        const auto loading = m.FormsLoading.raise();
        refill();
    }
    m.platform().showMessage(&m, m.T(2000));
    // Tag 0 on the mark panel clears the unsaved flag, after the success message.
    setTag(mark, 0);
}

bool TickedOnOwnPage(TForm_Main &m, int page, bool checked)
{
    // Unticking always gives false.
    return checked && m.PageControl1->activePageIndex() == page;
}

} // namespace FormSupport
