/*
 * Wires the side menu panels, the "weiter" links and the page control's changing hook to handlers
 * that switch pages and keep the menu colours in step. Each menu panel's page index comes from the
 * last character of its object name. A Panel_Abgeschlossen<n> panel does two jobs: it is the
 * visible completion mark, and its tag of 1 means form n has unsaved changes. MarkFormChanged sets
 * that tag, and HasUnsavedChanges and PageControl1Changing read it. UpdateCompletionState turns
 * stored survey values into completion marks, the opt-out box, the lock of a submitted survey and
 * the memo texts.
 */
#include "app/Navigation.h"

#include "app/TForm_Main.h"
#include "localisation/Localisation.h"
#include "platform/Platform.h"
#include "tables/NumberRules.h"
#include "windows/widgets/HtmlPanel.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// The "weiter" links and the arrows beside them, per page.
const char *const WeiterLinks[] = {"Arrow1", "Label28", "Label_weiter", "Arrow_Weiter", "Arrow2", "Label29", "Arrow8",
                                   "Label17", "Arrow4",  "Label19",     "Arrow5",       "Label18", "Arrow6", "Label5",
                                   "Arrow3",  "Label20"};

} // namespace

Navigation::Navigation(TForm_Main &main) : QObject(&main), m(main)
{
    // Panels 0 to 8 are looked up by name, and any that are missing are skipped. A double-click
    // also selects the page, so a quick second click is not lost.
    for (int i = 0; i <= 8; ++i) {
        auto *entry = m.findChild<Panel *>(QStringLiteral("Panel_Menu%1").arg(i));
        if (!entry)
            continue;
        entry->setCursor(Qt::PointingHandCursor);
        // The lambda captures the panel, so the handler can work out its page from the panel's
        // name.
        connect(entry, &Panel::clicked, this, [this, entry] { Panel_Menu0Click(entry); });
        connect(entry, &Panel::doubleClicked, this, [this, entry] { Panel_Menu0Click(entry); });
        connect(entry, &Panel::mouseEntered, this, [this, entry] { Panel_Menu0MouseEnter(entry); });
        connect(entry, &Panel::mouseLeft, this, [this, entry] { Panel_Menu0MouseLeave(entry); });
    }
    for (const char *name : WeiterLinks) {
        QWidget *link = m.findChild<QWidget *>(QString::fromLatin1(name));
        if (!link)
            continue;
        link->setCursor(Qt::PointingHandCursor);
        // Arrow widgets emit their own click signals. Other widgets, the labels, get this object
        // as event filter and have their clicks recognised by a ClickSequence.
        if (auto *arrow = qobject_cast<Arrow *>(link)) {
            connect(arrow, &Arrow::clicked, this, &Navigation::Label_weiterClick);
            if (arrow->objectName() != QLatin1String("Arrow1"))
                connect(arrow, &Arrow::doubleClicked, this, &Navigation::Label_weiterClick);
        } else {
            link->installEventFilter(this);
        }
    }
    // PageControl1Changing treats the active index as the page that is being left.
    m.PageControl1->onChanging = [this] { PageControl1Changing(); };
}

bool Navigation::eventFilter(QObject *watched, QEvent *event)
{
    // The "weiter" labels: a click and a double-click each move one page on.
    auto *label = qobject_cast<QWidget *>(watched);
    if (!label)
        return QObject::eventFilter(watched, event);
    // Each label gets its own ClickSequence, created on its first event by operator[]. A
    // recognised click advances one page and consumes the event; all other events pass on.
    if (m_labelClicks[label].feed(label, event) != ClickSequence::Event::None) {
        Label_weiterClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

int Navigation::pageOf(const QObject *sender) const
{
    const QString name = sender->objectName();
    // Only the last character is used: "Panel_Menu3" gives 3 and "Label28" gives 8. A non-digit
    // gives 0, the result of a failed toInt, and an empty name gives -1.
    return name.isEmpty() ? -1 : name.right(1).toInt();
}

void Navigation::RecolourMenu()
{
    const int current = m.PageControl1->activePageIndex();
    for (int i = 0; i <= 8; ++i)
        if (auto *entry = m.findChild<Panel *>(QStringLiteral("Panel_Menu%1").arg(i)))
            entry->setColor(pageOf(entry) == current ? WindowColor : m.Panel_Menu->color());
    for (int i = 1; i <= 8; ++i)
        if (auto *html = m.findChild<HtmlPanel *>(QStringLiteral("IpHtmlPanel%1").arg(i)))
            html->scrollToTop();
}

void Navigation::Panel_Menu0Click(Panel *sender)
{
    m.PageControl1->setActivePageIndex(pageOf(sender));
    RecolourMenu();
}

void Navigation::Panel_Menu0MouseEnter(Panel *sender)
{
    // The current page's entry is left alone on hover, so its highlight survives.
    if (pageOf(sender) != m.PageControl1->activePageIndex())
        sender->setColor(MenuHoverColor);
}

void Navigation::Panel_Menu0MouseLeave(Panel *sender)
{
    if (pageOf(sender) != m.PageControl1->activePageIndex())
        sender->setColor(m.Panel_Menu->color());
}

void Navigation::Label_weiterClick()
{
    const int count = m.PageControl1->pageCount();
    // The index wraps around: with 9 pages, page 8 moves on to page 0.
    m.PageControl1->setActivePageIndex((m.PageControl1->activePageIndex() + 1) % count);
    RecolourMenu();
}

void Navigation::PageControl1Changing()
{
    // No question is asked while forms are being filled.
    if (m.FormsLoading)
        return;
    const int current = m.PageControl1->activePageIndex();
    auto *save2 = m.findChild<QPushButton *>(QStringLiteral("BitBtn_SpeichernFormular2"));
    // The question is asked only on page 1, or when the second form's save button is enabled.
    if (!(current == 1 || (save2 && save2->isEnabled())))
        return;
    auto *mark = m.findChild<Panel *>(QStringLiteral("Panel_Abgeschlossen%1").arg(current));
    if (!mark || tagOf(mark) != 1)
        return;
    // The form number is the last character of the mark's name, which is the same as the current
    // page. It replaces %s in text 2067, and a yes answer clicks the matching save button.
    const QString form = mark->objectName().right(1);
    QString question = m.T(2067);
    question.replace(QLatin1String("%s"), form);
    if (m.platform().askQuestion(&m, m.T(2019), question, m.T(2021), m.T(2022), BoxIcon::Question)) {
        if (auto *save = m.findChild<QPushButton *>(QStringLiteral("BitBtn_SpeichernFormular") + form))
            save->click();
    }
}

void Navigation::MarkFormChanged(int form)
{
    if (auto *box = m.findChild<QCheckBox *>(QStringLiteral("CheckBox_Formular%1").arg(form)))
        box->setChecked(false);
    if (auto *mark = m.findChild<Panel *>(QStringLiteral("Panel_Abgeschlossen%1").arg(form))) {
        mark->hide();
        // Hiding the mark and setting its tag to 1 together record the unsaved change that
        // PageControl1Changing asks about.
        setTag(mark, 1);
    }
}

bool Navigation::HasUnsavedChanges(int form) const
{
    return tagOf(m.findChild<Panel *>(QStringLiteral("Panel_Abgeschlossen%1").arg(form))) == 1;
}

void Navigation::UpdateCompletionState()
{
    const SurveyTables &t = m.tables();
    // 1. Completion marks and boxes of the seven forms.
    for (int n = 1; n <= 7; ++n) {
        // A value of 2 or more means the form is complete; non-numeric text counts as 0. Marks are
        // only ever set here, never cleared.
        if (ParseInteger(t.GetFValue(QStringLiteral("F9901010%1").arg(n), ColAktuell), 0) >= 2) {
            if (auto *mark = m.findChild<QWidget *>(QStringLiteral("Panel_Abgeschlossen%1").arg(n)))
                mark->show();
            if (auto *box = m.findChild<QCheckBox *>(QStringLiteral("CheckBox_Formular%1").arg(n)))
                box->setChecked(true);
        }
    }
    // 2. Damages opt-out.
    auto *optOut = m.findChild<QCheckBox *>(QStringLiteral("CheckBox_Schaden_optout"));
    // Only the exact value "3" ticks the box.
    if (optOut && t.GetFValue(QStringLiteral("F99010107"), ColAktuell) == QLatin1String("3"))
        optOut->setChecked(true);
    // 3. A submitted survey.
    if (ParseInteger(t.GetFValue(QStringLiteral("F99010199"), ColAktuell), 0) >= 2) {
        m.Panel_Abgeschlossen_Ovidor->show();
        if (auto *b = m.findChild<QWidget *>(QStringLiteral("BitBtn_Einreichen")))
            b->setEnabled(false);
        if (auto *b = m.findChild<QWidget *>(QStringLiteral("BitBtn_Ornak")))
            b->setEnabled(true);
        if (auto *b = m.findChild<QWidget *>(QStringLiteral("BitBtn_Auswertung")))
            b->setEnabled(!(optOut && optOut->isChecked()));
        if (!m.AdminMode) {
            for (int n = 2; n <= 7; ++n) {
                if (auto *box = m.findChild<QWidget *>(QStringLiteral("CheckBox_Formular%1").arg(n)))
                    box->setEnabled(false);
                if (auto *save = m.findChild<QWidget *>(QStringLiteral("BitBtn_SpeichernFormular%1").arg(n)))
                    save->setEnabled(false);
            }
        }
    }
    // 4. Remarks and feedback.
    if (auto *memo = m.findChild<QWidget *>(QStringLiteral("Memo_Bemerkungen")))
        memo->setProperty("plainText", t.GetFValue(QStringLiteral("F99010211"), ColAktuell));
    if (auto *memo = m.findChild<QWidget *>(QStringLiteral("Memo_Feedback")))
        memo->setProperty("plainText", t.GetFValue(QStringLiteral("F99010212"), ColAktuell));
    // 5. The window title.
    m.setWindowTitle(m.localisation().WindowTitle());
}
