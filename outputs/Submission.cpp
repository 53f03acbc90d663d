#include "outputs/Submission.h"

#include "app/Navigation.h"
#include "app/TForm_Main.h"
#include "forms/FormSupport.h"
#include "outputs/rules/SubmissionRules.h"
#include "platform/Platform.h"
#include "server/UploadChain.h"
#include "tables/NumberRules.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/Panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>

namespace {

const QString StatusFNumber = QStringLiteral("F99010199");

} // namespace

Submission::Submission(TForm_Main &main) : QObject(&main), m(main)
{
    m.Memo_Bemerkungen->setKeyPressFilter(MemoKeyFilter);
    m.Memo_Feedback->setKeyPressFilter(MemoKeyFilter);
    connect(m.BitBtn_Einreichen, &QPushButton::clicked, this, &Submission::BitBtn_EinreichenClick);
}

bool Submission::AllFormsComplete() const
{
    // Forms 1 to 7: every page but the start, submission and Debug pages.
    const int forms = m.PageControl1->pageCount() - 3;
    for (int n = 1; n <= forms; ++n) {
        const auto *box = FormSupport::RequireChild<QCheckBox>(&m, QStringLiteral("CheckBox_Formular%1").arg(n));
        const auto *mark = FormSupport::RequireChild<Panel>(&m, QStringLiteral("Panel_Abgeschlossen%1").arg(n));
        if (!box->isChecked() || mark->isHidden())
            return false;
    }
    return true;
}

void Submission::BitBtn_EinreichenClick()
{
    // Every form marked complete and unchanged since its save.
    if (!AllFormsComplete()) {
        m.platform().showMessage(&m, m.T(2038));
        return;
    }
    SurveyTables &t = m.tables();
    // Remarks on one line, the time stamp, the status "submitted".
    t.SetFValue(QStringLiteral("F99010211"), OneLineRemark(m.Memo_Bemerkungen->text()), ColAktuell);
    t.SetFValue(QStringLiteral("F99010212"), OneLineRemark(m.Memo_Feedback->text()), ColAktuell);
    t.SetFValue(QStringLiteral("F99010301"), SubmissionTimeStamp(m.platform().now(), m.VirtualUiMode), ColAktuell);
    t.SetFValue(StatusFNumber, QStringLiteral("2"), ColAktuell);

    // The twenty steps, the progress bar moved and painted after each.
    QProgressBar *bar = m.ProgressBar_Speichern;
    const int failedStep = UploadChain(SubmissionSteps())
                               .afterStep([bar](int done, int count) {
                                   bar->setValue(SubmissionProgress(done, count));
                                   QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                               })
                               .run(m.server());
    if (failedStep != 0) {
        // The status goes out with the last step only. Whichever step failed,
        // the survey is not submitted on the server, so the table must not
        // say so either: a later save would otherwise send the "2".
        t.SetFValue(StatusFNumber, QStringLiteral("1"), ColAktuell);
        m.platform().showMessage(&m, m.T(2001));
    } else {
        FinishSubmitted();
    }
    bar->setValue(SubmissionProgressAtRest);
}

void Submission::FinishSubmitted()
{
    m.Panel_Abgeschlossen_Ovidor->show();
    {
        // Locks the forms, disables the submit button and rebuilds the title
        // with the status now "2".
        const auto loading = m.FormsLoading.raise();
        m.navigation().UpdateCompletionState();
    }
    m.platform().showMessage(&m, m.T(2039));
    m.BitBtn_Ornak->setEnabled(true);
    m.BitBtn_Auswertung->setEnabled(!m.CheckBox_Schaden_optout->isChecked());
}
