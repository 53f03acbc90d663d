// The cantons and damages forms end to end: log in against the stand-in
// statistics server, work on the pages through their widgets, save, and
// check what the server stored; log in again and see what it gives back.
#include "forms/rules/CantonList.h"
#include "forms/rules/DamageList.h"
#include "support/GridDriver.h"
#include "support/LoginPanelDriver.h"
#include "support/StatServerProcess.h"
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
#include <QTest>

namespace {

const QString User = QStringLiteral("1000202");
const QString Password = QStringLiteral("Seetal24");
constexpr int Year = 2025;

DeploymentSettings settingsFor(const StatServerProcess &server)
{
    DeploymentSettings s;
    s.setConfigHost(server.hostAndPort());
    s.setAuth(server.authUser(), server.passPhrase());
    s.setWebAccessHost(QStringLiteral("127.0.0.1/web"));
    return s;
}

} // namespace

class CantonsDamagesE2eTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void damagesReachTheServer();
    void refusedDamageStepKeepsEverything();

private:
    std::unique_ptr<StatServerProcess> m_server;
    std::unique_ptr<LoginPanelDriver> m_driver;
    TForm_Main *m = nullptr;

    void login(const QString &user, const QString &password)
    {
        m_driver = std::make_unique<LoginPanelDriver>(settingsFor(*m_server));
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
    void typeCount(int row, const QString &count)
    {
        StringGrid *g = m->StringGrid_Schaden;
        g->setFocus();
        g->setCurrentCell(DamageList::Count, row);
        QTest::keyClick(g, Qt::Key_F2);
        QLineEdit *editor = g->inplaceEditor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, count);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!g->inplaceEditor());
    }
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
    QCOMPARE(stored("F99010107"), QString("2"));
    QCOMPARE(stored("F99010199"), QString("1"));
    // Refilled from the table: one row per category, the count-0 row gone.
    QCOMPARE(GridDriver::column(g, DamageList::Count), (QStringList{"5", "1"}));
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

QTEST_MAIN(CantonsDamagesE2eTest)
#include "tst_cantons_damages_e2e.moc"
