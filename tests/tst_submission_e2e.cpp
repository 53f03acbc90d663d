// The whole survey end to end against the stand-in statistics server: log
// in, complete and save the seven forms, submit, and check what the server
// holds; a refused step and the next submission; the lock of a submitted
// survey after a new login, held by the server as well.
#include "app/Navigation.h"
#include "server/HttpSession.h"
#include "server/ServerSession.h"
#include "support/LoginPanelDriver.h"
#include "support/StatServerProcess.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/Tag.h"

#include <QSet>
#include <QTest>
#include <QUrl>

namespace {

const QString User = QStringLiteral("1000202");
const QString Password = QStringLiteral("Seetal24");
constexpr int Year = 2025;

// Per upload request of the server's log: "master data", or the F-number
// prefix of the submission step its answers belong to.
QStringList SubmissionStepsIn(const QStringList &log)
{
    static const QStringList prefixes{"F0",    "F3",    "F1",    "F2",    "F83010", "F83011", "F83012",
                                      "F6101", "F6102", "F6103", "F6201", "F6202",  "F6203",  "F7101",
                                      "F7102", "F7103", "F7201", "F7202", "F7203",  "F9"};
    QStringList steps;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("POST /upload_stammdaten.php"))) {
            steps.append(QStringLiteral("master data"));
            continue;
        }
        if (!line.startsWith(QLatin1String("POST /upload_werte.php")))
            continue;
        QByteArray body = line.section(QLatin1Char(' '), 2).toUtf8();
        body = body.mid(body.indexOf('=') + 1).replace('+', ' ');
        QStringList fnumbers;
        for (const QString &l : QUrl::fromPercentEncoding(body).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
            fnumbers.append(l.section(QLatin1Char(';'), 2, 2));
        QString step = QStringLiteral("?");
        for (const QString &p : prefixes)
            if (!fnumbers.isEmpty()
                && std::all_of(fnumbers.begin(), fnumbers.end(), [&](const QString &f) { return f.startsWith(p); })) {
                step = p;
                break;
            }
        steps.append(step);
    }
    return steps;
}

} // namespace

class SubmissionE2eTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wholeSurveyThroughTheWidgets();
    void refusedStepThenTheNextSubmission();
    void submittedSurveyStaysLocked();
    void saveAfterASubmissionElsewhereFails();

private:
    void login();
    void openPage(int page);
    // Forms 1 to 4 through their pages: values typed, box ticked, saved.
    void completeFormsOneToFour();
    // Forms 5 to 7 (pipeline network, cantons, damages): their answers are
    // taken over from last year in the table, marked complete and sent with
    // the uploads their saves send; the submission works on the table alone.
    void completeFormsFiveToSevenThroughTheTables();
    // Every form marked complete in the table and shown so (no uploads).
    void markAllComplete();
    void submit();

    std::unique_ptr<StatServerProcess> m_server;
    std::unique_ptr<LoginPanelDriver> m_driver;
    TForm_Main *m = nullptr;
};

void SubmissionE2eTest::init()
{
    m_driver.reset();
    m_server = std::make_unique<StatServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    login();
}

void SubmissionE2eTest::cleanup()
{
    m_driver.reset();
    HttpSession::dropConnections();
    m_server.reset();
}

void SubmissionE2eTest::login()
{
    m_driver = std::make_unique<LoginPanelDriver>(LoginPanelDriver::SettingsFor(*m_server));
    m = &m_driver->main();
    m_driver->platform.clock = QDateTime(QDate(2025, 5, 14), QTime(8, 42, 17));
    m_driver->login(User, Password);
    QVERIFY2(m_driver->onPages(), qPrintable(m_driver->platform.messages().join("\n")));
    m_driver->platform.clearBoxes();
}

void SubmissionE2eTest::openPage(int page)
{
    QTest::mouseClick(m->findChild<Panel *>(QStringLiteral("Panel_Menu%1").arg(page)), Qt::LeftButton);
    QCOMPARE(m->PageControl1->activePageIndex(), page);
}

void SubmissionE2eTest::completeFormsOneToFour()
{
    FakePlatform &platform = m_driver->platform;
    const QString saved = m->T(2000);
    // 1. Master data: a new department, saved as complete.
    openPage(1);
    auto *department = m->findChild<LabeledEdit *>(QStringLiteral("LabeledEdit_Stammdaten_Abteilung"));
    // A field filled by the program shows its beginning: type at the end.
    QTest::keyClick(department, Qt::Key_End);
    QTest::keyClicks(department, " Ost");
    QTest::mouseClick(m->CheckBox_Formular1, Qt::LeftButton);
    QVERIFY(m->CheckBox_Formular1->isChecked());
    QTest::mouseClick(m->BitBtn_SpeichernFormular1, Qt::LeftButton);
    // 2. Networks: last year's entries confirmed.
    openPage(2);
    QTest::mouseClick(m->CheckBox_Formular2, Qt::LeftButton);
    QTest::mouseClick(m->BitBtn_SpeichernFormular2, Qt::LeftButton);
    // 3. Gas delivery: the missing fields typed, the deviation confirmed.
    openPage(3);
    QTest::keyClicks(m->LabeledEdit_Gasversorgung_EnergieabgabeTankstellen, "12.5");
    QTest::keyClicks(m->LabeledEdit_Gasversorgung_ErneuerbareGase, "3");
    QTest::keyClicks(m->LabeledEdit_Gasversorgung_DurchleitungNachgelagerte, "0");
    QTest::keyClicks(m->LabeledEdit_Gasversorgung_AnzahlTankstellen, "1");
    platform.answers.enqueue(true);
    QTest::mouseClick(m->CheckBox_Formular3, Qt::LeftButton);
    QVERIFY(m->CheckBox_Formular3->isChecked());
    QTest::mouseClick(m->BitBtn_SpeichernFormular3, Qt::LeftButton);
    // 4. Gas storage: last year's facilities confirmed.
    openPage(4);
    QTest::mouseClick(m->CheckBox_Formular4, Qt::LeftButton);
    QTest::mouseClick(m->BitBtn_SpeichernFormular4, Qt::LeftButton);
    QCOMPARE(platform.messages(), QStringList(4, saved));
    for (int n = 1; n <= 4; ++n) {
        QVERIFY(m->findChild<Panel *>(QStringLiteral("Panel_Abgeschlossen%1").arg(n))->isVisibleTo(m->Panel_Menu));
        QCOMPARE(m_server->storedAnswer(User, Year, QStringLiteral("F9901010%1").arg(n)), QStringLiteral("2"));
    }
    platform.clearBoxes();
}

void SubmissionE2eTest::completeFormsFiveToSevenThroughTheTables()
{
    SurveyTables &t = m->tables();
    KeyedTable &f = t.fnummern();
    for (int r = 1; r < f.rowCount(); ++r) {
        const QString fnumber = f.cell(0, r);
        if (fnumber.startsWith(QLatin1String("F1")) || fnumber.startsWith(QLatin1String("F2"))
            || fnumber.startsWith(QLatin1String("F83")) || fnumber.startsWith(QLatin1String("F6"))
            || fnumber.startsWith(QLatin1String("F7")))
            f.setCell(ColAktuell, r, f.cell(ColVorjahr, r));
    }
    for (int n = 5; n <= 7; ++n)
        t.SetFValue(QStringLiteral("F9901010%1").arg(n), QStringLiteral("2"), ColAktuell);
    const QStringList saves{"F1", "F2", "F99010105", "F8301", "F99010106", "F6", "F7", "F99010107", "F99010199"};
    for (const QString &prefix : saves)
        QVERIFY2(m->server().UploadAnswers(prefix), qPrintable(prefix));
    const auto loading = m->FormsLoading.raise();
    m->navigation().UpdateCompletionState();
}

void SubmissionE2eTest::markAllComplete()
{
    for (int n = 1; n <= 7; ++n)
        m->tables().SetFValue(QStringLiteral("F9901010%1").arg(n), QStringLiteral("2"), ColAktuell);
    m->FillAllForms();
}

void SubmissionE2eTest::submit()
{
    openPage(8);
    QTest::mouseClick(m->BitBtn_Einreichen, Qt::LeftButton);
}

void SubmissionE2eTest::wholeSurveyThroughTheWidgets()
{
    completeFormsOneToFour();
    completeFormsFiveToSevenThroughTheTables();
    for (int n = 1; n <= 7; ++n)
        QVERIFY(m->findChild<Panel *>(QStringLiteral("Panel_Abgeschlossen%1").arg(n))->isVisibleTo(m->Panel_Menu));

    openPage(8);
    QTest::keyClicks(m->Memo_Bemerkungen, "Netz Nord erneuert");
    QTest::keyClicks(m->Memo_Feedback, "Gutes Werkzeug");
    // Every answer under each prefix goes, so that each step sends a request.
    KeyedTable &config = m->tables().konfiguration();
    config.setCell(1, config.findRow("NurAenderungenSpeichern"), QString());
    QVERIFY(m_server->reset());
    submit();

    QCOMPARE(m_driver->platform.messages(), QStringList{m->T(2039)});
    QCOMPARE(SubmissionStepsIn(m_server->log()),
             (QStringList{"master data", "F0",    "F3",    "F1",    "F2",    "F83010", "F83011",
                          "F83012",      "F6101", "F6102", "F6103", "F6201", "F6202",  "F6203",
                          "F7101",       "F7102", "F7103", "F7201", "F7202", "F7203",  "F9"}));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010199"), QStringLiteral("2"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010301"), QStringLiteral("2025-05-14 08:42"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010211"), QStringLiteral("Netz Nord erneuert"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010212"), QStringLiteral("Gutes Werkzeug"));
    // Every answer of every form, as the table holds it.
    const KeyedTable &f = m->tables().fnummern();
    QSet<QString> groups;
    for (int r = 1; r < f.rowCount(); ++r) {
        const QString local = f.cell(ColAktuell, r);
        if (local.isEmpty())
            continue;
        QCOMPARE(m_server->storedAnswer(User, Year, f.cell(0, r)), local);
        groups.insert(f.cell(0, r).left(2));
    }
    QCOMPARE(groups, (QSet<QString>{"F0", "F1", "F2", "F3", "F6", "F7", "F8", "F9"}));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020507"), QStringLiteral("12.50"));
    QVERIFY(m_server->storedMaster(User, "U01050000").endsWith(QLatin1String(" Ost")));
    // The window: locked, summary and portal open.
    QVERIFY(m->Panel_Abgeschlossen_Ovidor->isVisibleTo(m->Panel_Menu));
    QVERIFY(!m->BitBtn_Einreichen->isEnabled());
    QVERIFY(!m->BitBtn_SpeichernFormular3->isEnabled());
    QVERIFY(m->BitBtn_Ornak->isEnabled());
    QVERIFY(m->BitBtn_Auswertung->isEnabled());
    QVERIFY(m->windowTitle().contains(m->T(2051)));
}

void SubmissionE2eTest::refusedStepThenTheNextSubmission()
{
    markAllComplete();
    SurveyTables &t = m->tables();
    // Unsaved changes in step 2 (gas delivery) and step 19 (damages).
    t.SetFValue("F01020402", "1.75", ColAktuell);
    QString damageRow;
    for (int r = 1; r < t.fnummern().rowCount() && damageRow.isEmpty(); ++r)
        if (t.fnummern().cell(0, r).startsWith(QLatin1String("F7203")))
            damageRow = t.fnummern().cell(0, r);
    QVERIFY(!damageRow.isEmpty());
    t.SetFValue(damageRow, "4", ColAktuell);
    openPage(8);
    QTest::keyClicks(m->Memo_Bemerkungen, "Erster Versuch");
    KeyedTable &config = t.konfiguration();
    config.setCell(1, config.findRow("NurAenderungenSpeichern"), QString());
    // Step 12 is the 13th upload: step 4 sends two.
    QVERIFY(m_server->reset());
    QVERIFY(m_server->failUploads(1, 12));
    submit();

    QCOMPARE(m_driver->platform.messages(), QStringList{m->T(2001)});
    const QStringList steps = SubmissionStepsIn(m_server->log());
    QCOMPARE(steps.size(), 13);
    QCOMPARE(steps.last(), QStringLiteral("F6202"));
    // The steps before are stored, nothing after.
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020402"), QStringLiteral("1.75"));
    QCOMPARE(m_server->storedAnswer(User, Year, damageRow), QString());
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010199"), QStringLiteral("1"));
    QVERIFY(m_server->storedAnswer(User, Year, "F99010301").isNull());
    QVERIFY(m_server->storedAnswer(User, Year, "F99010211").isNull());
    QCOMPARE(t.GetFValue("F99010199", ColAktuell), QStringLiteral("1"));
    QVERIFY(m->BitBtn_Einreichen->isEnabled());

    // A master-data save in between does not mark the survey submitted.
    m_driver->platform.clearBoxes();
    openPage(1);
    QTest::mouseClick(m->BitBtn_SpeichernFormular1, Qt::LeftButton);
    QCOMPARE(m_driver->platform.messages(), QStringList{m->T(2000)});
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010199"), QStringLiteral("1"));

    // The next submission completes.
    m_driver->platform.clearBoxes();
    QVERIFY(m_server->reset());
    submit();
    QCOMPARE(m_driver->platform.messages(), QStringList{m->T(2039)});
    QCOMPARE(m_server->storedAnswer(User, Year, damageRow), QStringLiteral("4"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010211"), QStringLiteral("Erster Versuch"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010199"), QStringLiteral("2"));
}

void SubmissionE2eTest::submittedSurveyStaysLocked()
{
    markAllComplete();
    submit();
    QCOMPARE(m_driver->platform.messages(), QStringList{m->T(2039)});
    const QString delivered = m_server->storedAnswer(User, Year, "F01020401");

    // A new login shows the survey locked.
    login();
    QVERIFY(m->Panel_Abgeschlossen_Ovidor->isVisibleTo(m->Panel_Menu));
    QVERIFY(!m->BitBtn_Einreichen->isEnabled());
    for (int n = 2; n <= 7; ++n) {
        QVERIFY(!m->findChild<QWidget *>(QStringLiteral("BitBtn_SpeichernFormular%1").arg(n))->isEnabled());
        QVERIFY(!m->findChild<QWidget *>(QStringLiteral("CheckBox_Formular%1").arg(n))->isEnabled());
    }
    QVERIFY(m->BitBtn_Ornak->isEnabled());
    QVERIFY(m->BitBtn_Auswertung->isEnabled());

    // The server holds the lock too: an answer upload for the submitted
    // survey is refused and changes nothing ...
    m->tables().SetFValue("F01020401", "999.00", ColAktuell);
    QVERIFY(!m->server().UploadAnswers("F0102"));
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020401"), delivered);
    m->tables().SetFValue("F99010199", "1", ColAktuell);
    QVERIFY(!m->server().UploadAnswers("F99010199"));
    m->tables().SetFValue("F99010199", "2", ColAktuell);
    // ... while the master data, which stays open, can still be saved.
    openPage(1);
    auto *department = m->findChild<LabeledEdit *>(QStringLiteral("LabeledEdit_Stammdaten_Abteilung"));
    // A field filled by the program shows its beginning: type at the end.
    QTest::keyClick(department, Qt::Key_End);
    QTest::keyClicks(department, " West");
    m_driver->platform.clearBoxes();
    QTest::mouseClick(m->BitBtn_SpeichernFormular1, Qt::LeftButton);
    QCOMPARE(m_driver->platform.messages(), QStringList{m->T(2000)});
    QVERIFY(m_server->storedMaster(User, "U01050000").endsWith(QLatin1String(" West")));
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010199"), QStringLiteral("2"));
}

void SubmissionE2eTest::saveAfterASubmissionElsewhereFails()
{
    // A second window of the same utility, open since before the survey was
    // submitted from this one, still shows the forms unlocked: the server
    // refuses its save, the user is told, and nothing of it is stored.
    LoginPanelDriver other(LoginPanelDriver::SettingsFor(*m_server));
    other.login(User, Password);
    QVERIFY(other.onPages());
    other.platform.clearBoxes();
    TForm_Main &o = other.main();

    markAllComplete();
    submit();
    QCOMPARE(m_driver->platform.messages(), QStringList{m->T(2039)});
    const QString delivered = m_server->storedAnswer(User, Year, "F01020507");

    QTest::mouseClick(o.Panel_Menu3, Qt::LeftButton);
    QCOMPARE(o.PageControl1->activePageIndex(), 3);
    QVERIFY(o.BitBtn_SpeichernFormular3->isEnabled());
    o.LabeledEdit_Gasversorgung_EnergieabgabeTankstellen->clear();
    QTest::keyClicks(o.LabeledEdit_Gasversorgung_EnergieabgabeTankstellen, "77.5");
    QVERIFY(m_server->reset());
    QTest::mouseClick(o.BitBtn_SpeichernFormular3, Qt::LeftButton);

    QCOMPARE(other.platform.messages(), QStringList{o.T(2001)});
    QVERIFY(!m_server->log().isEmpty());
    QCOMPARE(m_server->storedAnswer(User, Year, "F01020507"), delivered);
    QCOMPARE(m_server->storedAnswer(User, Year, "F99010199"), QStringLiteral("2"));
    // The typed value and the unsaved mark stay.
    QCOMPARE(o.LabeledEdit_Gasversorgung_EnergieabgabeTankstellen->text(), QStringLiteral("77.5"));
    QCOMPARE(tagOf(o.Panel_Abgeschlossen3), 1);
}

QTEST_MAIN(SubmissionE2eTest)
#include "tst_submission_e2e.moc"
