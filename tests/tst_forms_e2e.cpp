// The survey forms end to end: log in against the stand-in statistics
// server, fill the pages through their widgets, tick the boxes, answer the
// questions, save, and check what the server stored.
#include "app/Navigation.h"
#include "forms/rules/ImportReport.h"
#include "support/GridDriver.h"
#include "support/LoginPanelDriver.h"
#include "support/SaveChains.h"
#include "support/StatServerProcess.h"
#include "tables/NumberRules.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"
#include "windows/Dialogs.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace {

// Every stored value below is looked up under this user and the survey Year.
const QString User = QStringLiteral("1000202");
const QString Password = QStringLiteral("Seetal24");
constexpr int Year = 2025;

// The F-numbers of every answer upload in the server's request log, one
// entry per request (the answer lines' third fields).
QList<QStringList> uploadedFNumbers(const QStringList &log)
{
    QList<QStringList> uploads;
    for (const QString &line : log) {
        // Only answer uploads count; logins, master-data saves and any other requests in the log
        // are skipped.
        if (!line.startsWith(QLatin1String("POST /upload_werte.php")))
            continue;
        // A log line is the method, the path and the body, separated by spaces. Taking everything
        // from the third field on keeps a body that itself contains spaces whole.
        QByteArray body = line.section(QLatin1Char(' '), 2).toUtf8();
        // The body is form-encoded as name=value: the part after the first '=' is kept, and '+' is
        // turned back into a space before percent-decoding. If there is no '=', indexOf gives -1
        // and mid(0) keeps the whole body.
        body = body.mid(body.indexOf('=') + 1).replace('+', ' ');
        const QString csv = QString::fromUtf8(QByteArray::fromPercentEncoding(body));
        QStringList fnumbers;
        // Lines are separated by CRLF; empty pieces are dropped and the first line, a header, is
        // skipped.
        for (const QString &l : csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
            fnumbers.append(l.section(QLatin1Char(';'), 2, 2));
        uploads.append(fnumbers);
    }
    return uploads;
}

} // namespace

// Each test function starts from a server and a login prepared afresh by init(). All page widgets
// are reached through the main window m that the login driver holds.
class FormsE2eTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void masterDataAndDeliveryReachTheServer();
    void refusedUploadKeepsEverythingForTheNextSave();
    void listFormsReachTheServer();
    void refusedListSaveKeepsTheRows();
    void pipelineNetworkReachesTheServer();

private:
    std::unique_ptr<StatServerProcess> m_server;
    std::unique_ptr<LoginPanelDriver> m_driver;
    TForm_Main *m = nullptr;
    template <typename W>
    W *find(const char *name)
    {
        // A missing widget records a test failure that names it.
        auto *w = m->findChild<W *>(QString::fromLatin1(name));
        if (!w)
            QTest::qFail(name, __FILE__, __LINE__);
        return w;
    }
    void openPage(int page)
    {
        // Menu panels are named Panel_Menu plus the page number, and that number equals the page
        // control's index.
        QTest::mouseClick(m->findChild<Panel *>(QString("Panel_Menu%1").arg(page)), Qt::LeftButton);
        QCOMPARE(m->PageControl1->activePageIndex(), page);
    }
};

void FormsE2eTest::init()
{
    // The driver, and with it the main window, is built from the server's settings, so the old
    // driver is released before the server it was built for is replaced.
    m_driver.reset();
    m_server = std::make_unique<StatServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_driver = std::make_unique<LoginPanelDriver>(LoginPanelDriver::SettingsFor(*m_server));
    m = &m_driver->main();
    m_driver->login(User, Password);
    // If the login does not reach the pages, the platform's messages are printed as the failure
    // reason.
    QVERIFY2(m_driver->onPages(), qPrintable(m_driver->platform.messages().join("\n")));
    // Boxes raised during login are cleared and the server is reset, so the boxes and log each
    // test inspects come only from its own actions.
    m_driver->platform.clearBoxes();
    QVERIFY(m_server->reset());
}

void FormsE2eTest::masterDataAndDeliveryReachTheServer()
{
    FakePlatform &platform = m_driver->platform;
    SurveyTables &t = m->tables();
    // T(2000) is the message every successful save shows below. It must not be empty, or comparing
    // messages against it would prove nothing.
    const QString saved = m->T(2000);
    QVERIFY(!saved.isEmpty());

    // --- master data ----------------------------------------------------
    openPage(1);
    auto *name = find<LabeledEdit>("LabeledEdit_Stammdaten_NameGasversorgung");
    QCOMPARE(name->text(), t.GetUValue("U01020000"));
    Retype(name, "Energie \"Seetal\"; AG");
    QCOMPARE(name->text(), QString("Energie Seetal AG")); // ";" and quotes are not typed
    // A tag of 1 on the page's done panel marks unsaved edits; a successful save sets it back to
    // 0.
    QCOMPARE(tagOf(m->Panel_Abgeschlossen1), 1);
    QVERIFY(!m->CheckBox_Formular1->isChecked());
    auto *kanton = find<QComboBox>("ComboBox_Stammdaten_Kanton");
    // The canton is chosen by its displayed text, not by its index.
    kanton->setCurrentIndex(kanton->findText("ZH"));
    QCOMPARE(find<LabeledEdit>("LabeledEdit_Stammdaten_Land")->text(), QString("Schweiz"));
    QTest::mouseClick(m->CheckBox_Formular1, Qt::LeftButton);
    QVERIFY(m->CheckBox_Formular1->isChecked()); // every required field is filled
    QTest::mouseClick(m->BitBtn_SpeichernFormular1, Qt::LeftButton);
    // Exactly one message, the save message, means no prompt or warning came up during the save.
    QCOMPARE(platform.messages(), QStringList{saved});
    QCOMPARE(m_server->storedMaster(User, "U01020000"), QString("Energie Seetal AG"));
    QCOMPARE(m_server->storedMaster(User, "U01270000"), QString("ZH"));
    // In these tests a page saved with its box ticked stores "2" under F990101 followed by its
    // page number (pages 1, 2, 3 and 5). Page 4, saved unticked, stores "1".
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010101"), QString("2"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010199"), QString("1"));
    QVERIFY(m->Panel_Abgeschlossen1->isVisibleTo(m->Panel_Menu));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen1), 0);
    QCOMPARE(find<LabeledEdit>("LabeledEdit_Stammdaten_Land")->text(), m->T(2054)); // refilled

    // --- gas delivery -----------------------------------------------------
    platform.clearBoxes();
    // The reset means the upload count checked below covers only this page's save.
    QVERIFY(m_server->reset());
    openPage(3);
    auto *cng = find<LabeledEdit>("LabeledEdit_Gasversorgung_EnergieabgabeTankstellen");
    // A typed comma is shown as a decimal point.
    QTest::keyClicks(cng, "12,5");
    QCOMPARE(cng->text(), QString("12.5"));
    QTest::keyClicks(find<LabeledEdit>("LabeledEdit_Gasversorgung_ErneuerbareGase"), "3");
    QTest::keyClicks(find<LabeledEdit>("LabeledEdit_Gasversorgung_DurchleitungNachgelagerte"), "0");
    QTest::keyClicks(find<LabeledEdit>("LabeledEdit_Gasversorgung_AnzahlTankstellen"), "1");
    auto *remark = find<Memo>("Memo_Gasversorgung_Bemerkungen");
    QTest::keyClicks(remark, "Neue CNG-Tankstelle");
    // The Return key does not survive into the text: the memo reads the two typed parts joined by
    // a single space, and that is also what is stored.
    QTest::keyClick(remark, Qt::Key_Return);
    QTest::keyClicks(remark, "in Seengen");
    QCOMPARE(remark->text(), QString("Neue CNG-Tankstelle in Seengen"));
    // The third-party energy deviates from last year beyond its tolerance:
    // ticking the box asks to confirm it.
    QCOMPARE(find<LabeledEdit>("LabeledEdit_Gasversorgung_EnergieabgabeFremdbelieferte")->color(), DeviationColor);
    // Box answers come from this queue, so the "yes" must be queued before the click that raises
    // the box.
    platform.answers.enqueue(true);
    QTest::mouseClick(m->CheckBox_Formular3, Qt::LeftButton);
    QVERIFY(m->CheckBox_Formular3->isChecked());
    QCOMPARE(platform.boxes.size(), 1);
    QCOMPARE(platform.boxes[0].caption, m->T(2011));
    QCOMPARE(platform.boxes[0].text, m->T(2012));
    QCOMPARE(platform.boxes[0].yes, m->T(2013));
    // Confirming the deviation sets F99010302 to "0" in the current column before anything is
    // saved.
    QCOMPARE(t.GetFValue("F99010302", ColAktuell), QString("0"));
    platform.clearBoxes();
    // Send every answer of the chain so that its order shows in the log.
    KeyedTable &config = t.konfiguration();
    config.setCell(1, config.findRow("NurAenderungenSpeichern"), QString());
    QTest::mouseClick(m->BitBtn_SpeichernFormular3, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{saved});
    // Energy answers are stored with two decimals ("12.50", "3.00", "0.00"), while the station
    // count stays an integer.
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020507"), QString("12.50"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020403"), QString("3.00"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020508"), QString("0.00"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020504"), QString("1"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010203"), QString("Neue CNG-Tankstelle in Seengen"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010302"), QString("0"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010103"), QString("2"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010199"), QString("1"));
    const QList<QStringList> uploads = uploadedFNumbers(m_server->log());
    // Five requests: the page's 12 delivery answers, all starting with F0102, go up first. Then
    // each of the four F99 answers follows in its own request, in the listed order: 1 + 4 = 5.
    QCOMPARE(uploads.size(), 5);
    QCOMPARE(uploads[0].size(), 12);
    QVERIFY(uploads[0].first().startsWith("F0102"));
    QCOMPARE(uploads.mid(1), (QList<QStringList>{{"F99010203"}, {"F99010302"}, {"F99010103"}, {"F99010199"}}));
    QCOMPARE(cng->text(), QString("12.50")); // the page shows what was stored
    QVERIFY(m->Panel_Abgeschlossen3->isVisibleTo(m->Panel_Menu));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen3), 0);
    // After the save, the server column holds the stored text, so later comparisons start from it.
    QCOMPARE(t.GetFValue("F01020507", ColServer), QString("12.50"));
}

void FormsE2eTest::refusedUploadKeepsEverythingForTheNextSave()
{
    FakePlatform &platform = m_driver->platform;
    SurveyTables &t = m->tables();
    openPage(3);
    auto *total = find<LabeledEdit>("LabeledEdit_Gasversorgung_Energieabgabe");
    // The server column already holds a value for this field, which a refused upload must leave
    // untouched.
    const QString serverBefore = t.GetFValue("F01020401", ColServer);
    QVERIFY(!serverBefore.isEmpty());
    Retype(total, "431,25");
    QCOMPARE(tagOf(m->Panel_Abgeschlossen3), 1);
    // Only the next upload is refused; the second save below gets through without further setup.
    QVERIFY(m_server->failUploads(1));
    QTest::mouseClick(m->BitBtn_SpeichernFormular3, Qt::LeftButton);
    // T(2001) is the only message, and the save message does not appear.
    QCOMPARE(platform.messages(), QStringList{m->T(2001)});
    QCOMPARE(tagOf(m->Panel_Abgeschlossen3), 1);          // still unsaved
    QVERIFY(!m->Panel_Abgeschlossen3->isVisibleTo(m->Panel_Menu));
    QCOMPARE(total->text(), QString("431.25"));            // nothing lost
    // The refused save leaves the server column and the stored answer at their old value, while
    // the current column keeps the typed 431.25.
    QCOMPARE(t.GetFValue("F01020401", ColServer), serverBefore);
    QCOMPARE(t.GetFValue("F01020401", ColAktuell), QString("431.25"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020401"), serverBefore);
    // Leaving the page asks to save it.
    platform.clearBoxes();
    // Answering "no" to the leave prompt still lets page 4 open, as openPage's index check
    // confirms, and it leaves the edits unsaved.
    platform.answers.enqueue(false);
    openPage(4);
    QCOMPARE(platform.boxes.size(), 1);
    openPage(3);
    // The second save gets through with the value typed before the fault.
    platform.clearBoxes();
    QTest::mouseClick(m->BitBtn_SpeichernFormular3, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020401"), QString("431.25"));
    QCOMPARE(t.GetFValue("F01020401", ColServer), QString("431.25"));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen3), 0);
}

void FormsE2eTest::listFormsReachTheServer()
{
    FakePlatform &platform = m_driver->platform;
    m->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m));
    // --- networks: last year's entries until the form is saved this year ----
    openPage(2);
    StringGrid *coOperated = m->StringGrid_FremdeVersorgungen;
    StringGrid *upstream = m->StringGrid_VorgelagerteNetze;
    QCOMPARE(GridDriver::column(coOperated, 1), (QStringList{"Gemeindewerke Boniswil", "Wasser und Gas Fahrwangen"}));
    QCOMPARE(GridDriver::column(coOperated, 5), (QStringList{"gesamtes Netz", "0-1 bar"}));
    QCOMPARE(GridDriver::column(upstream, 5), (QStringList{"Einspeisestelle", "vorgelagertes Netz"}));

    // A new co-operated network, typed into the dialog.
    TForm_DialogFremdeVersorgungen *fd = m->DialogFremdeVersorgungen;
    QTest::mouseClick(m->SpeedButton_FremdeVersorgungen1, Qt::LeftButton);
    QTest::keyClicks(fd->LabeledEdit_FremdeVersorgungen_ID, "1000909");
    // The ';' in the name is dropped when typed, so the name is stored as "Erdgas Aesch Dorf".
    QTest::keyClicks(fd->LabeledEdit_FremdeVersorgungen_Name, "Erdgas Aesch; Dorf");
    QTest::keyClicks(fd->LabeledEdit_FremdeVersorgungen_PLZ, "5606");
    QTest::keyClicks(fd->LabeledEdit_FremdeVersorgungen_Ort, "Aesch");
    // Combo index 2 is stored as "3" in F01010106 and comes back in the grid as ">1-5 bar".
    fd->ComboBox_FremdeVersorgungen_Netze->setCurrentIndex(2);
    QTest::mouseClick(fd->BitBtn_OK5, Qt::LeftButton);
    QVERIFY(!fd->isVisible());
    // The upstream feed-in point gets a remark through the edit dialog.
    TForm_DialogVorgelagerteNetze *vd = m->DialogVorgelagerteNetze;
    GridDriver::clickCell(upstream, 1, 1);
    QTest::mouseClick(m->SpeedButton_VorgelagerteNetze3, Qt::LeftButton);
    QVERIFY(vd->isVisible());
    QCOMPARE(vd->LabeledEdit_VorgelagerteNetze_Name->text(), QString("Biogasanlage Seetal"));
    // The ID field is disabled for a feed-in point.
    QVERIFY(!vd->LabeledEdit_VorgelagerteNetze_ID->isEnabled()); // a feed-in point
    // Ctrl+End puts the cursor after the existing remark, so the typed text is appended; the
    // stored remark ends in " ab 2025".
    QTest::keyClick(vd->Memo_VorgelagerteNetze_Bemerkungen, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(vd->Memo_VorgelagerteNetze_Bemerkungen, " ab 2025");
    QTest::mouseClick(vd->BitBtn_OK5, Qt::LeftButton);
    QCOMPARE(tagOf(m->Panel_Abgeschlossen2), 1);
    m->CheckBox_Formular2->setChecked(true);
    QTest::mouseClick(m->BitBtn_SpeichernFormular2, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    // Stored sorted by name: the new entry is first.
    QCOMPARE(m_server->storedAnswer(User, Year, "F01010101"), QString("Erdgas Aesch Dorf"));
    // Each row's answers share F0101 plus a two-digit row number (01 to 03). The last two digits
    // select the field: 01 is the name, 05 the ID and 06 the network.
    QCOMPARE(m_server->storedAnswer(User, Year, "F01010105"), QString("1000909"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01010106"), QString("3"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01010201"), QString("Gemeindewerke Boniswil"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01010301"), QString("Wasser und Gas Fahrwangen"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01010305"), QString("1000808"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01030104"), QString("Einspeisung Biogas ab 2025"));
    // These two answers are sent as empty.
    QCOMPARE(m_server->storedAnswer(User, Year, "F01030105"), QString());
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010308"), QString());
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010102"), QString("2"));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen2), 0);
    QVERIFY(m->Panel_Abgeschlossen2->isVisibleTo(m->Panel_Menu));
    QCOMPARE(GridDriver::column(coOperated, 1).first(), QString("Erdgas Aesch Dorf")); // refilled from the table
    QCOMPARE(GridDriver::column(coOperated, 5).first(), QString(">1-5 bar"));

    // --- storages: delete one, add one, sort by a title click, save ---------
    platform.clearBoxes();
    openPage(4);
    StringGrid *storages = m->StringGrid_Speicher;
    QCOMPARE(GridDriver::column(storages, 5), (QStringList{"48000.0", "6500.0"}));
    // A row is selected and deleted with the Delete key, after the confirmation box (T(2027)) is
    // answered "yes". Only the row at Seengen, Industriestrasse remains.
    GridDriver::clickCell(storages, 0, 2);
    platform.answers.enqueue(true);
    QTest::keyClick(storages, Qt::Key_Delete);
    QCOMPARE(platform.boxes.last().text, m->T(2027));
    QCOMPARE(GridDriver::column(storages, 6), QStringList{"Seengen, Industriestrasse"});
    TForm_DialogSpeicher *sd = m->DialogSpeicher;
    QTest::mouseClick(m->SpeedButton_Speicher1, Qt::LeftButton);
    sd->ComboBox_SpeicherTyp->setCurrentIndex(3);
    sd->ComboBox_SpeicherGasart->setCurrentIndex(2);
    // The pressure is typed with a comma and stored as 30.5.
    QTest::keyClicks(sd->LabeledEdit_Speicher_Druck, "30,5");
    QTest::keyClicks(sd->LabeledEdit_Speicher_Volumen, "90000");
    QTest::keyClicks(sd->Memo_Speicher_Bemerkungen, "Elektrolyse");
    QTest::mouseClick(sd->BitBtn_OK5, Qt::LeftButton);
    // A click on the title of column 4 sorts the rows ascending by it: 10.0, then 30.5.
    GridDriver::clickTitle(storages, 4);
    QCOMPARE(GridDriver::column(storages, 4), (QStringList{"10.0", "30.5"}));
    platform.clearBoxes();
    QTest::mouseClick(m->BitBtn_SpeichernFormular4, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    // In this data the stored rows follow descending volume, not the title-click order. Row 1
    // (F310101) is the new 90000.0 storage, row 2 holds 48000.0, and row 3 (F310103) is empty
    // because of the deletion.
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010101"), QString("4"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010102"), QString("3"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010103"), QString("30.5"));
    // The volume typed as "90000" is stored with one decimal.
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010104"), QString("90000.0"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010105"), QString("Elektrolyse"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010204"), QString("48000.0"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010301"), QString());
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010104"), QString("1"));
    QCOMPARE(GridDriver::column(storages, 5), (QStringList{"90000.0", "48000.0"}));

    // --- a language switch rewrites the type texts ----------------------------
    QTest::mouseClick(m->SpeedButton_FR, Qt::LeftButton);
    QCOMPARE(GridDriver::column(storages, 0), (QStringList{"Autre", "Réservoir sphérique"}));
    QCOMPARE(GridDriver::column(upstream, 5), (QStringList{"point d'injection", "réseau en amont"}));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen4), 0);
}

void FormsE2eTest::refusedListSaveKeepsTheRows()
{
    FakePlatform &platform = m_driver->platform;
    openPage(4);
    StringGrid *storages = m->StringGrid_Speicher;
    TForm_DialogSpeicher *sd = m->DialogSpeicher;
    // Only pressure and volume are typed; the type and gas combos keep their defaults. Since init
    // reset the server, page 4 again starts from the two rows 48000.0 and 6500.0.
    QTest::mouseClick(m->SpeedButton_Speicher1, Qt::LeftButton);
    QTest::keyClicks(sd->LabeledEdit_Speicher_Druck, "2");
    QTest::keyClicks(sd->LabeledEdit_Speicher_Volumen, "70000");
    QTest::mouseClick(sd->BitBtn_OK5, Qt::LeftButton);
    QVERIFY(m_server->failUploads(1));
    QTest::mouseClick(m->BitBtn_SpeichernFormular4, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2001)});
    QCOMPARE(tagOf(m->Panel_Abgeschlossen4), 1);
    QCOMPARE(GridDriver::column(storages, 5), (QStringList{"70000.0", "48000.0", "6500.0"})); // sorted, nothing lost
    // The refused save stores nothing, not even the new row.
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010104"), QString());
    platform.clearBoxes();
    QTest::mouseClick(m->BitBtn_SpeichernFormular4, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010104"), QString("70000.0"));
    // After the second save all three rows are stored, and 6500.0 is the third (F310103).
    QCOMPARE(m_server->storedAnswer(User, Year, "F31010304"), QString("6500.0"));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen4), 0);
}

namespace {

// The pipeline answers and their cells (column, row), as the page lays
// them out: one column per F-number prefix, one row per material.
struct PipelineCell
{
    QString fnumber;
    int col;
    int row;
};
QList<PipelineCell> pipelineCells()
{
    // 13 prefixes by 9 rows gives 117 answers. Each F-number is the column's prefix plus the row
    // number from 01 to 09; for example, column 0, row 4 is F21010105. Columns 0 to 5 start with
    // F2, and columns 6 to 12 start with F1.
    const char *const prefixes[] = {"F210101", "F210201", "F210301", "F220101", "F220201", "F220301", "F110101",
                                    "F110201", "F110301", "F120101", "F120201", "F120301", "F140501"};
    QList<PipelineCell> cells;
    for (int col = 0; col < 13; ++col)
        for (int row = 0; row < 9; ++row)
            cells.append({QString("%1%2").arg(prefixes[col]).arg(row + 1, 2, 10, QChar('0')), col, row});
    return cells;
}

} // namespace

void FormsE2eTest::pipelineNetworkReachesTheServer()
{
    FakePlatform &platform = m_driver->platform;
    SurveyTables &t = m->tables();
    StringGrid *grid = m->StringGrid_Netz;
    StringGrid *sums = m->StringGrid_Netz_Summen;
    m->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m));
    openPage(5);

    // --- the saved values of this year, coloured against last year ------
    double connection = 0, distribution = 0;
    for (const PipelineCell &c : pipelineCells()) {
        const QString stored = m_server->storedAnswer(User, Year, c.fnumber);
        QCOMPARE(grid->cell(c.col, c.row), stored.isNull() ? QString() : stored);
        (c.fnumber.startsWith("F2") ? connection : distribution) += stored.toDouble();
    }
    QVERIFY(connection > 0 && distribution > 0);
    // Column 4 of the sums grid shows connection, distribution and their total in rows 1 to 3,
    // each with one decimal.
    QCOMPARE(sums->cell(4, 1), QString::number(connection, 'f', 1));
    QCOMPARE(sums->cell(4, 2), QString::number(distribution, 'f', 1));
    QCOMPARE(sums->cell(4, 3), QString::number(connection + distribution, 'f', 1));
    QCOMPARE(grid->cellStyle(0, 0).background, MatchColor);        // 2.0 both years
    QCOMPARE(grid->cellStyle(0, 4).background, DeviationColor);    // 59.9 against 47.9
    QCOMPARE(grid->cellStyle(0, 8).background, MissingValueColor); // 1.2 last year, nothing yet
    QCOMPARE(grid->cellStyle(1, 0).background, InputColor);        // nothing either year
    QCOMPARE(sums->cellStyle(4, 1).background, DeviationColor);    // connection lines +15 %
    QCOMPARE(sums->cellStyle(4, 2).background, MatchColor);
    QCOMPARE(tagOf(m->Panel_Abgeschlossen5), 0);

    // --- a block from the clipboard ---------------------------------------
    platform.setClipboardText("1,5\t2\r\n\t\t0,25\r\n");
    platform.answers.enqueue(true);
    QTest::mouseClick(m->SpeedButton_Leitungsnetz2, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{FillPlaceholders(m->T(2100), {"3"})});
    QCOMPARE(grid->cell(0, 0), QString("1.5"));
    QCOMPARE(grid->cell(2, 1), QString("0.25"));
    QCOMPARE(grid->cell(0, 4), QString()); // the rest of the grid is emptied
    QCOMPARE(sums->cell(4, 3), QString("3.8"));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen5), 1);

    // --- a CSV file -----------------------------------------------------------
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile csv(dir.filePath("leitungsnetz.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Semicolons separate columns. Rows 0 to 2 carry 12.5, 3, 40, 100.2 and 0, which is the "5" in
    // the message. Six empty lines follow, then "1;2" as the tenth row, which the 9-row grid
    // cannot take; that gives the "10" and "9" filled into T(2102).
    csv.write("12,5;3;;;;;40;;;;;;\r\n;;;;;;100,2;;;;;;\r\n;;;;0;;;;;;;;\r\n\r\n\r\n\r\n\r\n\r\n\r\n1;2\r\n");
    csv.close();
    platform.clearBoxes();
    platform.openFileName = csv.fileName();
    QTest::mouseClick(m->SpeedButton_Leitungsnetz4, Qt::LeftButton);
    QCOMPARE(platform.messages(),
             QStringList{FillPlaceholders(m->T(2100), {"5"}) + "\r\n" + m->T(2101) + "\r\n"
                         + FillPlaceholders(m->T(2102), {"10", "9"})});
    QCOMPARE(grid->cell(0, 0), QString("12.5"));
    // The file replaces the whole grid, so the clipboard's 0.25 is gone.
    QCOMPARE(grid->cell(2, 1), QString());

    // --- typing: "," becomes ".", other characters are dropped ------------
    GridDriver::typeIntoCell(grid, 1, 0, "2,5a");
    GridDriver::typeIntoCell(grid, 12, 8, "7,75 x");
    GridDriver::typeIntoCell(grid, 6, 0, ""); // cleared
    QCOMPARE(grid->cell(1, 0), QString("2.5"));
    QCOMPARE(grid->cell(12, 8), QString("7.75"));
    // 12.5 + 2.5 + 100.2 = 115.2. The cleared 40 and the 7.75 in column 12 are not part of this
    // sum.
    QCOMPARE(sums->cell(1, 3), QString("115.2"));

    // --- completeness: the connection lines are far below last year -------
    platform.clearBoxes();
    // The first "no" leaves the box unchecked and sets F99010303 to "0"; the second box, answered
    // "yes", ticks it.
    platform.answers.enqueue(false);
    QTest::mouseClick(m->CheckBox_Formular5, Qt::LeftButton);
    QCOMPARE(platform.boxes.size(), 1);
    QCOMPARE(platform.boxes[0].text, m->T(2016));
    QVERIFY(!m->CheckBox_Formular5->isChecked());
    QCOMPARE(t.GetFValue("F99010303", ColAktuell), QString("0"));
    platform.answers.enqueue(true);
    QTest::mouseClick(m->CheckBox_Formular5, Qt::LeftButton);
    QCOMPARE(platform.boxes.size(), 2);
    QVERIFY(m->CheckBox_Formular5->isChecked());

    // --- save, with one canton waiting for the totals ---------------------
    StringGrid *cantons = m->StringGrid_Kantone;
    // One canton row is left with its columns 2 and 3 empty; the save fills them from the totals.
    cantons->setRowCount(2);
    cantons->setCell(2, 1, QString());
    cantons->setCell(3, 1, QString());
    KeyedTable &config = t.konfiguration();
    config.setCell(1, config.findRow("NurAenderungenSpeichern"), QString()); // every answer, to see the order
    platform.clearBoxes();
    // The reset leaves only this save's requests in the log counted below.
    QVERIFY(m_server->reset());
    QTest::mouseClick(m->BitBtn_SpeichernFormular5, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList{m->T(2000)});
    // Only these four cells still hold a non-zero value. 7.75 is stored with one decimal as "7.8",
    // and the 0 typed in column 4, row 2 is not stored.
    const QMap<QString, QString> expected = {
        {"F21010101", "12.5"}, {"F21020101", "2.5"}, {"F11010102", "100.2"}, {"F14050109", "7.8"}};
    for (const PipelineCell &c : pipelineCells()) {
        const QString stored = m_server->storedAnswer(User, Year, c.fnumber);
        if (expected.contains(c.fnumber))
            QCOMPARE(stored, expected[c.fnumber]);
        else
            QVERIFY2(stored.isNull(), qPrintable(c.fnumber + " = " + stored)); // cleared cells are gone
    }
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010303"), QString("0"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010105"), QString("2"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010199"), QString("1"));
    const QList<QStringList> uploads = uploadedFNumbers(m_server->log());
    QCOMPARE(uploads.size(), 5);
    // All 117 answers go up, F1 first: 7 columns × 9 rows = 63, then 6 × 9 = 54 F2 answers. The
    // three F99 answers follow, one per request.
    QCOMPARE(uploads[0].size(), 63);
    QVERIFY(std::all_of(uploads[0].begin(), uploads[0].end(), [](const QString &f) { return f.startsWith("F1"); }));
    QCOMPARE(uploads[1].size(), 54);
    QVERIFY(std::all_of(uploads[1].begin(), uploads[1].end(), [](const QString &f) { return f.startsWith("F2"); }));
    QCOMPARE(uploads.mid(2), (QList<QStringList>{{"F99010303"}, {"F99010105"}, {"F99010199"}}));
    // The one canton took the totals up to 5 bar; the page shows what was stored.
    QCOMPARE(cantons->cell(2, 1), QString("115.2"));
    QCOMPARE(cantons->cell(3, 1), QString("0.0"));
    QCOMPARE(grid->cell(12, 8), QString("7.8"));
    QCOMPARE(grid->cell(4, 2), QString("0")); // stored as nothing, still shown
    QVERIFY(m->Panel_Abgeschlossen5->isVisibleTo(m->Panel_Menu));
    QCOMPARE(tagOf(m->Panel_Abgeschlossen5), 0);
}

// The forms need widgets and window activation, so the test runs with a full GUI application.
QTEST_MAIN(FormsE2eTest)
#include "tst_forms_e2e.moc"
