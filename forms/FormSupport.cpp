#include "forms/FormSupport.h"

#include "app/Navigation.h"
#include "app/TForm_Main.h"
#include "platform/Platform.h"
#include "server/ServerSession.h"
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
        if (e->placeholderText().isEmpty() || !e->text().isEmpty())
            continue;
        if (enabledOnly && !e->isEnabled())
            continue;
        return e;
    }
    return nullptr;
}

void MarkSurveyInProgress(TForm_Main &m, SubmittedStatus rule)
{
    const QString status = m.tables().GetFValue(QStringLiteral("F99010199"), ColAktuell);
    const bool keep = status == QLatin1String("2")
                      && (rule == SubmittedStatus::KeptForEveryone || m.AdminMode);
    if (!keep)
        m.tables().SetFValue(QStringLiteral("F99010199"), QStringLiteral("1"), ColAktuell);
}

bool UploadAnswersChain(TForm_Main &m, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes)
        if (!m.server().UploadAnswers(prefix))
            return false;
    return true;
}

void FinishSave(TForm_Main &m, int form, bool uploadsAccepted, const std::function<void()> &refill,
                const std::function<void()> &beforeRefill)
{
    auto *mark = m.findChild<Panel *>(QStringLiteral("Panel_Abgeschlossen%1").arg(form));
    if (!uploadsAccepted) {
        m.platform().showMessage(&m, m.T(2001));
        return;
    }
    auto *box = m.findChild<QCheckBox *>(QStringLiteral("CheckBox_Formular%1").arg(form));
    if (box && box->isChecked() && mark)
        mark->show();
    if (beforeRefill)
        beforeRefill();
    const bool wasLoading = m.FormsLoading;
    m.FormsLoading = true;
    if (refill)
        refill();
    m.FormsLoading = wasLoading;
    m.platform().showMessage(&m, m.T(2000));
    if (mark)
        setTag(mark, 0);
}

bool TickedOnOwnPage(TForm_Main &m, int page, bool checked)
{
    return checked && m.PageControl1->activePageIndex() == page;
}

} // namespace FormSupport
