// Side menu, "weiter" links, the question on leaving a changed page and the
// completion marks.
#include "app/Navigation.h"
#include "app/TForm_Main.h"
#include "support/PagesProgram.h"
#include "tables/NumberRules.h"
#include "windows/widgets/HtmlPanel.h"
#include "windows/widgets/Tag.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// PagesProgram receives the four texts of the leaving question. The helpers find a page's menu
// entry, completion mark, completion box and save button by the page number in their object names.
struct Program : PagesProgram
{
    // 2019 is the box caption and 2021/2022 its buttons. The %s of 2067 takes the page number:
    // leaving page 3 shows "Formular 3 speichern?".
    Program() : PagesProgram({{"2019", "Frage"}, {"2021", "Ja"}, {"2022", "Nein"}, {"2067", "Formular %s speichern?"}}) {}
    Panel *entry(int i) { return m.findChild<Panel *>(QString("Panel_Menu%1").arg(i)); }
    Panel *mark(int i) { return m.findChild<Panel *>(QString("Panel_Abgeschlossen%1").arg(i)); }
    QCheckBox *box(int i) { return m.findChild<QCheckBox *>(QString("CheckBox_Formular%1").arg(i)); }
    QPushButton *save(int i) { return m.findChild<QPushButton *>(QString("BitBtn_SpeichernFormular%1").arg(i)); }
    void click(int i) { QTest::mouseClick(entry(i), Qt::LeftButton); }
};

// A double-click as the window system delivers it: press, release,
// double-click, release.
void doubleClick(QWidget *w)
{
    // The release after the double-click is sent on purpose. The weiter links must not treat it as
    // a third click and move on again.
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
    QTest::mouseDClick(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

} // namespace

class NavigationTest : public QObject
{
    Q_OBJECT
private slots:
    void menuSwitchesPagesAndColours();
    void hoverColours();
    void weiterLinksMoveOn();
    void doubleClickOnWeiter_data();
    void doubleClickOnWeiter();
    void leavingAChangedPageAsks();
    void samePageAsksNothing();
    void yesSavesThePageBeingLeft();
    void afterSubmissionOnlyMasterDataAsks();
    void completionValues();
    void optOutAndSubmittedSurvey();
    void adminModeKeepsFormsOpen();
};

void NavigationTest::menuSwitchesPagesAndColours()
{
    Program p;
    // Clicking the entry shows page 3. The active entry takes WindowColor, and the other entries
    // get the grey 0xC8C8C8.
    p.click(3);
    QCOMPARE(p.m.PageControl1->activePageIndex(), 3);
    QCOMPARE(p.entry(3)->color(), WindowColor);
    QCOMPARE(p.entry(0)->color(), QColor(0xC8, 0xC8, 0xC8));
    // The HTML panels scroll back to the top, also on the page already shown.
    auto *html = p.m.findChild<HtmlPanel *>("IpHtmlPanel3");
    QVERIFY(html);
    // 200 paragraphs make the panel tall enough to scroll, so scrolling to the maximum gives a
    // value above 0.
    html->setHtml(QString("<p>x</p>").repeated(200));
    html->verticalScrollBar()->setValue(html->verticalScrollBar()->maximum());
    QVERIFY(html->verticalScrollBar()->value() > 0);
    // A double-click on the entry of the page already shown keeps page 3 but scrolls the HTML
    // panel back to 0.
    QTest::mouseDClick(p.entry(3), Qt::LeftButton);
    QCOMPARE(p.m.PageControl1->activePageIndex(), 3);
    QCOMPARE(html->verticalScrollBar()->value(), 0);
}

void NavigationTest::hoverColours()
{
    Program p;
    p.click(2);
    // The enter and leave handlers are called directly with the entry as sender, without real
    // mouse movement.
    p.m.navigation().Panel_Menu0MouseEnter(p.entry(5));
    QCOMPARE(p.entry(5)->color(), MenuHoverColor);
    p.m.navigation().Panel_Menu0MouseLeave(p.entry(5));
    QCOMPARE(p.entry(5)->color(), QColor(0xC8, 0xC8, 0xC8));
    // The entry of the shown page keeps WindowColor on enter and on leave, so hovering never greys
    // it out.
    p.m.navigation().Panel_Menu0MouseEnter(p.entry(2));
    QCOMPARE(p.entry(2)->color(), WindowColor);
    p.m.navigation().Panel_Menu0MouseLeave(p.entry(2));
    QCOMPARE(p.entry(2)->color(), WindowColor);
}

void NavigationTest::weiterLinksMoveOn()
{
    Program p;
    const QStringList links = {"Label28", "Label_weiter", "Label29", "Label17", "Label19", "Label18", "Label5", "Label20"};
    // links[page] is the weiter link on that page. Each click shows page + 1 and colours that
    // page's menu entry as active.
    for (int page = 0; page < links.size(); ++page) {
        p.m.PageControl1->setActivePageIndex(page);
        auto *link = p.m.findChild<QWidget *>(links[page]);
        QVERIFY2(link, qPrintable(links[page]));
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(p.m.PageControl1->activePageIndex(), page + 1);
        QCOMPARE(p.entry(page + 1)->color(), WindowColor);
    }
    p.m.PageControl1->setActivePageIndex(3);
    QTest::mouseClick(p.m.findChild<QWidget *>("Arrow8"), Qt::LeftButton);
    QCOMPARE(p.m.PageControl1->activePageIndex(), 4);
}

void NavigationTest::doubleClickOnWeiter_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // A click and a double-click, each one page on; the release that ends the
    // double-click is no third click. Arrow1 takes no double-click.
    QTest::newRow("Label28") << "Label28" << 0 << 2;
    QTest::newRow("Arrow1") << "Arrow1" << 0 << 1;
    QTest::newRow("Label_weiter") << "Label_weiter" << 1 << 3;
    QTest::newRow("Arrow8") << "Arrow8" << 3 << 5;
}

void NavigationTest::doubleClickOnWeiter()
{
    QFETCH(QString, link);
    QFETCH(int, from);
    Program p;
    p.m.PageControl1->setActivePageIndex(from);
    auto *w = p.m.findChild<QWidget *>(link);
    QVERIFY(w);
    doubleClick(w);
    QTEST(p.m.PageControl1->activePageIndex(), "to");
}

void NavigationTest::samePageAsksNothing()
{
    Program p;
    p.click(3);
    // MarkFormChanged is called while page 3 itself is shown.
    p.m.navigation().MarkFormChanged(3);
    QSignalSpy saved(p.save(3), &QPushButton::clicked);
    // The entry of the page shown: no question, no save, the page stays.
    p.click(3);
    doubleClick(p.entry(3));
    QVERIFY(p.platform.boxes.isEmpty());
    QCOMPARE(saved.count(), 0);
    QCOMPARE(p.m.PageControl1->activePageIndex(), 3);
    // A double-click on another entry asks once, when the page is left.
    p.platform.answers.enqueue(false);
    doubleClick(p.entry(5));
    QCOMPARE(p.platform.boxes.size(), 1);
    // After the No, the page still changes to 5, and only one box was shown for both clicks.
    QCOMPARE(p.m.PageControl1->activePageIndex(), 5);
}

void NavigationTest::leavingAChangedPageAsks()
{
    Program p;
    // Ticked while another page is shown: no review runs, the box stays ticked.
    p.box(3)->setChecked(true);
    QVERIFY(p.box(3)->isChecked());
    p.click(3);
    p.mark(3)->show();
    // On the shown page, marking a change asks nothing but unticks the box, hides the mark and
    // sets the mark's tag to 1.
    p.m.navigation().MarkFormChanged(3);
    QVERIFY(p.platform.boxes.isEmpty());
    QVERIFY(!p.box(3)->isChecked());
    QVERIFY(!p.mark(3)->isVisible());
    QCOMPARE(tagOf(p.mark(3)), 1);
    QSignalSpy saved(p.save(3), &QPushButton::clicked);
    p.platform.answers.enqueue(false);
    p.click(5);
    QCOMPARE(p.m.PageControl1->activePageIndex(), 5);
    QCOMPARE(p.platform.boxes.size(), 1);
    QCOMPARE(p.platform.boxes[0].caption, QString("Frage"));
    QCOMPARE(p.platform.boxes[0].text, QString("Formular 3 speichern?"));
    QCOMPARE(p.platform.boxes[0].yes, QString("Ja"));
    QCOMPARE(saved.count(), 0);
    // Answering No leaves the tag at 1, so page 3 still counts as changed and will ask again when
    // left.
    QCOMPARE(tagOf(p.mark(3)), 1);
    // Unchanged pages ask nothing; page 3 asks again.
    p.click(3);
    // Going from page 5 to page 3 asks nothing, because page 5 was never marked.
    QCOMPARE(p.platform.boxes.size(), 1);
    p.platform.answers.enqueue(false);
    p.click(4);
    QCOMPARE(p.platform.boxes.size(), 2);
    // Nothing is asked while the program fills the pages.
    p.click(3);
    {
        // FormsLoading.raise returns a value that lives only to the closing brace. During that
        // time, leaving the changed page 3 shows no box.
        const auto loading = p.m.FormsLoading.raise();
        p.click(1);
    }
    QCOMPARE(p.platform.boxes.size(), 2);
}

void NavigationTest::yesSavesThePageBeingLeft()
{
    Program p;
    p.click(1);
    p.m.navigation().MarkFormChanged(1);
    QSignalSpy saved(p.save(1), &QPushButton::clicked);
    // The answer true stands for Yes: the save button of page 1 is clicked once through its
    // clicked signal.
    p.platform.answers.enqueue(true);
    p.click(2);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(p.m.PageControl1->activePageIndex(), 2); // the change goes on whatever the save did
}

void NavigationTest::afterSubmissionOnlyMasterDataAsks()
{
    Program p;
    // F99010199 at "2" disables the save of page 4 but not that of page 1. Leaving a changed page
    // 4 then asks nothing, while page 1 still asks.
    p.m.tables().SetFValue("F99010199", "2", ColAktuell);
    p.m.navigation().UpdateCompletionState();
    QVERIFY(!p.save(4)->isEnabled());
    QVERIFY(p.save(1)->isEnabled());
    p.click(4);
    p.m.navigation().MarkFormChanged(4);
    p.click(5);
    QVERIFY(p.platform.boxes.isEmpty());
    p.click(1);
    p.m.navigation().MarkFormChanged(1);
    p.platform.answers.enqueue(false);
    p.click(2);
    QCOMPARE(p.platform.boxes.size(), 1);
}

void NavigationTest::completionValues()
{
    Program p;
    // Here F99010105 goes with page 5 and F99010103 with page 3. Value 1 leaves page 5 unmarked,
    // while value 2 shows page 3's mark and ticks its box.
    p.m.tables().SetFValue("F99010105", "1", ColAktuell);
    p.m.tables().SetFValue("F99010103", "2", ColAktuell);
    p.m.navigation().UpdateCompletionState();
    // isVisibleTo is used because the main window is never shown, so isVisible would be false for
    // every mark.
    QVERIFY(!p.mark(5)->isVisibleTo(p.m.Panel_Menu));
    QVERIFY(!p.box(5)->isChecked());
    QVERIFY(p.mark(3)->isVisibleTo(p.m.Panel_Menu));
    QVERIFY(p.box(3)->isChecked());
    // A smaller value later does not hide a mark already shown.
    p.m.tables().SetFValue("F99010103", "1", ColAktuell);
    p.m.navigation().UpdateCompletionState();
    QVERIFY(p.mark(3)->isVisibleTo(p.m.Panel_Menu));
    QVERIFY(!p.m.Panel_Abgeschlossen_Ovidor->isVisibleTo(p.m.Panel_Menu));
}

void NavigationTest::optOutAndSubmittedSurvey()
{
    Program p;
    auto *optOut = p.m.findChild<QCheckBox *>("CheckBox_Schaden_optout");
    QVERIFY(optOut);
    // F99010107 at "3" ticks page 7's box and the opt-out box. F99010199 at "2" shows the overall
    // mark, disables submitting, evaluation and pages 2 to 7, and leaves page 1 and BitBtn_Ornak
    // enabled.
    p.m.tables().SetFValue("F99010107", "3", ColAktuell);
    p.m.tables().SetFValue("F99010199", "2", ColAktuell);
    p.m.tables().SetFValue("F99010211", "Bemerkung", ColAktuell);
    p.m.tables().SetFValue("F99010212", "Lob", ColAktuell);
    p.m.navigation().UpdateCompletionState();
    QVERIFY(p.box(7)->isChecked());
    QVERIFY(optOut->isChecked());
    QVERIFY(p.m.Panel_Abgeschlossen_Ovidor->isVisibleTo(p.m.Panel_Menu));
    QVERIFY(!p.m.findChild<QWidget *>("BitBtn_Einreichen")->isEnabled());
    QVERIFY(p.m.findChild<QWidget *>("BitBtn_Ornak")->isEnabled());
    QVERIFY(!p.m.findChild<QWidget *>("BitBtn_Auswertung")->isEnabled());
    for (int n = 2; n <= 7; ++n) {
        QVERIFY(!p.box(n)->isEnabled());
        QVERIFY(!p.save(n)->isEnabled());
    }
    QVERIFY(p.box(1)->isEnabled());
    // F99010211 and F99010212 are copied into the two memos as plain text.
    QCOMPARE(p.m.findChild<QWidget *>("Memo_Bemerkungen")->property("plainText").toString(), QString("Bemerkung"));
    QCOMPARE(p.m.findChild<QWidget *>("Memo_Feedback")->property("plainText").toString(), QString("Lob"));
}

void NavigationTest::adminModeKeepsFormsOpen()
{
    Program p;
    // In admin mode the same submitted state leaves page 4's save and box enabled, and the
    // evaluation button too.
    p.m.AdminMode = true;
    p.m.tables().SetFValue("F99010199", "2", ColAktuell);
    p.m.navigation().UpdateCompletionState();
    QVERIFY(p.save(4)->isEnabled());
    QVERIFY(p.box(4)->isEnabled());
    QVERIFY(p.m.findChild<QWidget *>("BitBtn_Auswertung")->isEnabled());
}

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
