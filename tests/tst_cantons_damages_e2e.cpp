// The cantons and damages forms end to end: log in against the stand-in
// statistics server, work on the pages through their widgets, save, and
// check what the server stored; log in again and see what it gives back.
#include "forms/rules/CantonList.h"
#include "forms/rules/DamageList.h"
#include "forms/rules/ImportReport.h"
#include "support/GridDriver.h"
#include "support/LoginPanelDriver.h"
#include "support/StatServerProcess.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString User = QStringLiteral("1000202");
const QString Password = QStringLiteral("Seetal24");
constexpr int Year = 2025;

} // namespace

class CantonsDamagesE2eTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void damagesReachTheServer();
    void refusedDamageStepKeepsEverything();
    void cantonsReachTheServer();

private:
    std::unique_ptr<StatServerProcess> m_server;
    std::unique_ptr<LoginPanelDriver> m_driver;
    TForm_Main *m = nullptr;

    void login(const QString &user, const QString &password)
    {
        m_driver = std::make_unique<LoginPanelDriver>(LoginPanelDriver::SettingsFor(*m_server));
        m = &m_driver->main();
        m_driver->login(user, password);
        QVERIFY2(m_driver->onPages(), qPrintable(m_driver->platform.messages().join("\n")));
        m_driver->platform.clearBoxes();
    }
    void openPage(int page)
    {
        QTest::mouseClick(m->findChild<Panel *>(QString("Panel_Menu%1").arg(page)), Qt::LeftButton);
        QCOMPARE(m->PageControl1->activePageIndex(), page);
    }
    // Adds a damage category through the dialog: codes as in the F-number
    // ("line type, pressure, diameter, material, gas escape, cause").
    void addDamage(const QString &codes)
    {
        TForm_DialogSchaden *d = m->DialogSchaden;
        QTest::mouseClick(m->SpeedButton_Schaden1, Qt::LeftButton);
        QTRY_VERIFY(d->isVisible());
        auto code = [&](int part) { return codes.mid(part, 1).toInt(); };
        (code(0) == 1 ? d->RadioButton_Versorgungsleitung1 : d->RadioButton_Anschlussleitung1)->setChecked(true);
        (code(1) == 1 ? d->RadioButton_1bar1 : d->RadioButton_1_5bar1)->setChecked(true);
        QRadioButton *diameters[] = {d->RadioButton_DN801, d->RadioButton_DN80_2001, d->RadioButton_DN2001};
        diameters[code(2) - 1]->setChecked(true);
        d->ComboBox_Material1->setCurrentIndex(code(3) - 1);
        d->ComboBox_Gasaustritt1->setCurrentIndex(code(4) - 1);
        d->ComboBox_Ursache1->setCurrentIndex(code(5) - 1);
        QTest::mouseClick(d->BitBtn_OK1, Qt::LeftButton);
        QVERIFY(!d->isVisible());
    }
    void typeCell(StringGrid *g, int col, int row, const QString &text)
    {
        g->setFocus();
        g->setCurrentCell(col, row);
        QTest::keyClick(g, Qt::Key_F2);
        QLineEdit *editor = g->inplaceEditor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!g->inplaceEditor());
    }
    void typeCount(int row, const QString &count) { typeCell(m->StringGrid_Schaden, DamageList::Count, row, count); }
    QString stored(const QString &fnumber) { return m_server->storedAnswer(User, Year, fnumber); }
};

void CantonsDamagesE2eTest::init()
{
    m_driver.reset();
    m_server = std::make_unique<StatServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    login(User, Password);
    QVERIFY(m_server->reset());
}

void CantonsDamagesE2eTest::damagesReachTheServer()
{
    FakePlatform &platform = m_driver->platform;
    openPage(7);
    StringGrid *g = m->StringGrid_Schaden;
    QCOMPARE(g->dataRowCount(), 0); // nothing saved for this year yet
    addDamage("111113");
    typeCount(1, "2");
    addDamage("223936");
    addDamage("111113"); // the same category again
    typeCount(3, "3");
    addDamage("121521");
    typeCount(4, "0");
    // Through a file: the list exported, one line added, imported again.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("schaeden.csv");
    platform.saveFileName = file;
    QTest::mouseClick(m->SpeedButton_Schaden3, Qt::LeftButton);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::Append));
        f.write("1;;2;;2;;5;;2;;4;;7\r\n");
    }
    platform.openFileName = file;
    QTest::mouseClick(m->SpeedButton_Schaden2, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{FillPlaceholders(m->T(2100), {"5"})});
    QCOMPARE(g->dataRowCount(), 5);
    platform.clearBoxes();
    QCOMPARE(tagOf(m->Panel_Abgeschlossen7), 1);
    QTest::mouseClick(m->CheckBox_Formular7, Qt::LeftButton);
    QVERIFY(m->CheckBox_Formular7->isChecked());

    QList<int> progress;
    connect(m->ProgressBar_Speichern, &QProgressBar::valueChanged, this, [&](int v) { progress.append(v); });
    QTest::mouseClick(m->BitBtn_SpeichernFormular7, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    QCOMPARE(progress, (QList<int>{8, 15, 23, 31, 38, 46, 54, 62, 69, 77, 85, 92, 100, 10}));
    QCOMPARE(stored("F61010113"), QString("5"));
    QCOMPARE(stored("F72030936"), QString("1"));
    QCOMPARE(stored("F62010521"), QString("0"));
    QCOMPARE(stored("F62020524"), QString("7"));
    QCOMPARE(stored("F99010107"), QString("2"));
    QCOMPARE(stored("F99010199"), QString("1"));
    // Refilled from the table: one row per category, the count-0 row gone.
    QCOMPARE(GridDriver::column(g, DamageList::Count), (QStringList{"5", "7", "1"}));
    QCOMPARE(g->cell(DamageList::CauseName, 1), m->DialogSchaden->ComboBox_Ursache1->itemText(2));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen7), 0);
    QVERIFY(m->Panel_Abgeschlossen7->isVisibleTo(m->Panel_Menu));

    // Opting out empties the list; the save clears every damage answer.
    platform.clearBoxes();
    platform.answers.enqueue(true);
    QTest::mouseClick(m->CheckBox_Schaden_optout, Qt::LeftButton);
    QCOMPARE(g->dataRowCount(), 0);
    QTest::mouseClick(m->BitBtn_SpeichernFormular7, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    QCOMPARE(stored("F99010107"), QString("3"));
    QVERIFY(stored("F61010113").isEmpty());
    QVERIFY(stored("F72030936").isEmpty());

    // The next login shows the page opted out and locked.
    login(User, Password);
    QVERIFY(m->CheckBox_Schaden_optout->isChecked());
    QVERIFY(m->CheckBox_Formular7->isChecked());
    QVERIFY(!m->StringGrid_Schaden->isEnabled());
    QVERIFY(!m->SpeedButton_Schaden1->isEnabled());
    QVERIFY(!m->SpeedButton_Schaden2->isEnabled());
    QCOMPARE(m->StringGrid_Schaden->dataRowCount(), 0);
    QVERIFY(m->Panel_Abgeschlossen7->isVisibleTo(m->Panel_Menu));
}

void CantonsDamagesE2eTest::refusedDamageStepKeepsEverything()
{
    FakePlatform &platform = m_driver->platform;
    openPage(7);
    StringGrid *g = m->StringGrid_Schaden;
    // Damages in the groups of steps 1, 4 and 12.
    addDamage("111111");
    addDamage("121111");
    addDamage("223111");
    typeCount(3, "4");
    const QStringList counts = GridDriver::column(g, DamageList::Count);
    // The step after the third is refused by the server.
    bool armed = false;
    auto arm = connect(m->ProgressBar_Speichern, &QProgressBar::valueChanged, this, [&](int v) {
        if (v == 23 && !armed)
            armed = m_server->failUploads(1);
    });
    QTest::mouseClick(m->BitBtn_SpeichernFormular7, Qt::LeftButton);
    disconnect(arm);
    QVERIFY(armed);
    QCOMPARE(platform.messages(), QStringList{m->T(2001)});
    QCOMPARE(stored("F61010111"), QString("1")); // step 1 got through
    QVERIFY(stored("F62010111").isNull());       // step 4 was refused
    QVERIFY(stored("F72030111").isNull());       // the steps after it were not sent
    QCOMPARE(m->ProgressBar_Speichern->value(), 10);
    // Every row as it was typed, and the page still unsaved.
    QCOMPARE(GridDriver::column(g, DamageList::Count), counts);
    QCOMPARE(g->dataRowCount(), 3);
    QCOMPARE(tagOf(m->Panel_Abgeschlossen7), 1);

    // The next save completes.
    platform.clearBoxes();
    QTest::mouseClick(m->BitBtn_SpeichernFormular7, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    QCOMPARE(stored("F61010111"), QString("1"));
    QCOMPARE(stored("F62010111"), QString("1"));
    QCOMPARE(stored("F72030111"), QString("4"));
    QCOMPARE(stored("F99010107"), QString("1"));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen7), 0);
}

void CantonsDamagesE2eTest::cantonsReachTheServer()
{
    using namespace CantonList;
    FakePlatform &platform = m_driver->platform;
    openPage(6);
    StringGrid *g = m->StringGrid_Kantone;
    QCOMPARE(GridDriver::column(g, Abbreviation), (QStringList{"AG", "LU"})); // last year's list
    // ZH alone: the list emptied, ZH added through the dialog.
    platform.answers.enqueue(true);
    QTest::mouseClick(m->SpeedButton_Kanton3, Qt::LeftButton);
    QCOMPARE(g->dataRowCount(), 0);
    TForm_DialogKantone *d = m->DialogKantone;
    QTest::mouseClick(m->SpeedButton_Kanton1, Qt::LeftButton);
    QTRY_VERIFY(d->isVisible());
    d->ComboBox_Kanton->setCurrentIndex(25);
    QTest::mouseClick(d->BitBtn_OK4, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(GridDriver::column(g, Code), QStringList{"26"});
    for (const auto &[col, text] : {std::pair{Building15, "3"}, {Operating15, "02"}})
        typeCell(g, col, 1, text);
    QTest::mouseClick(m->BitBtn_SpeichernFormular6, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    QCOMPARE(stored("F83012601"), QString("1"));
    QCOMPARE(stored("F83012606"), QString("3"));
    QCOMPARE(stored("F83012611"), QString("2"));
    QCOMPARE(stored("F83012604"), QString("1")); // ZH has general permits: the 0-1 bar counts are not asked
    QVERIFY(stored("F83012605").isEmpty());
    QVERIFY(stored("F83010101").isEmpty()); // AG dropped
    QVERIFY(stored("F99010310").isEmpty()); // the list changed against last year
    QVERIFY(stored("F99010305").isEmpty()); // form 5 not complete
    QCOMPARE(tagOf(m->Panel_Abgeschlossen6), 0);

    // Form 5 marked complete and saved: the only canton, without lengths,
    // takes its totals, and the cantons form is changed.
    openPage(5);
    platform.clearBoxes();
    platform.answers.enqueue(true); // the pipeline's plausibility question
    QTest::mouseClick(m->CheckBox_Formular5, Qt::LeftButton);
    QVERIFY(m->CheckBox_Formular5->isChecked());
    platform.clearBoxes();
    QTest::mouseClick(m->BitBtn_SpeichernFormular5, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    const QString total01 = m->StringGrid_Netz_Summen->cell(1, 3);
    const QString total15 = m->StringGrid_Netz_Summen->cell(2, 3);
    QVERIFY(ParseDecimal(total01, 0) > 0);
    QCOMPARE(g->cell(Length01, 1), total01);
    QCOMPARE(g->cell(Length15, 1), total15);
    QCOMPARE(tagOf(m->Panel_Abgeschlossen6), 1);

    // 11 % more than the pipeline: ticking the box asks 2055 first.
    openPage(6);
    const double total = ParseDecimal(total01, 0);
    typeCell(g, Length01, 1, FormatFixed(total * 1.11 + 0.2, 1));
    QCOMPARE(m->StringGrid_Kantone_Summen->cellStyle(1, 0).background, DeviationColor);
    platform.clearBoxes();
    platform.answers.enqueue(false);
    QTest::mouseClick(m->CheckBox_Formular6, Qt::LeftButton);
    QVERIFY(!m->CheckBox_Formular6->isChecked());
    QCOMPARE(platform.boxes.last().text, m->T(2055));
    // The totals taken again with the tool button: only the final question.
    QTest::mouseClick(m->SpeedButton_Kanton2, Qt::LeftButton);
    QCOMPARE(g->cell(Length01, 1), total01);
    QCOMPARE(m->StringGrid_Kantone_Summen->cellStyle(1, 0).background, MatchColor);
    platform.clearBoxes();
    platform.answers.enqueue(true);
    QTest::mouseClick(m->CheckBox_Formular6, Qt::LeftButton);
    QVERIFY(m->CheckBox_Formular6->isChecked());
    QCOMPARE(platform.boxes.size(), 1);
    QCOMPARE(platform.boxes.last().text, m->T(2017));
    platform.clearBoxes();
    QTest::mouseClick(m->BitBtn_SpeichernFormular6, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    QCOMPARE(stored("F83012602"), FormatFixed(total, 2));
    QCOMPARE(stored("F99010305"), QString("1"));
    QCOMPARE(stored("F99010304"), QString("1")); // no lengths of ZH last year
    QCOMPARE(stored("F99010106"), QString("2"));
    QCOMPARE(stored("F99010199"), QString("1"));
    // The refill shows the stored two-decimal length.
    QCOMPARE(g->cell(Length01, 1), FormatFixed(total, 2));

    // Saved with the deviation: F99010305 "0".
    typeCell(g, Length01, 1, "12.5");
    platform.clearBoxes();
    QTest::mouseClick(m->BitBtn_SpeichernFormular6, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    QCOMPARE(stored("F83012602"), QString("12.50"));
    QCOMPARE(stored("F99010305"), QString("0"));
    QCOMPARE(stored("F99010106"), QString("1"));
}

QTEST_MAIN(CantonsDamagesE2eTest)
#include "tst_cantons_damages_e2e.moc"
