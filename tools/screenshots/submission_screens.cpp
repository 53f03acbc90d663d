// Renders, for one language and against a running stand-in statistics server,
// pages 1 to 7 and the list dialogs as a utility sees them after its login
// (its saved and last year's answers loaded), then the submission page before
// and after a submission, the cost-tool summary and the printed survey (PDF):
//
//   submission_screens --host 127.0.0.1:PORT --auth-user Ovidor --pass-phrase PHRASE
//       --user 1000202 --password Seetal24 --lang 2 --out shots/fr
//
// The forms are marked complete in the answer table (the survey is not filled
// through the pages here) and the submission runs through its button.
// Runs offscreen (QT_QPA_PLATFORM=offscreen is set when no platform is given).
#include "app/Navigation.h"
#include "app/TForm_Main.h"
#include "localisation/Localisation.h"
#include "support/GridDriver.h"
#include "support/LoginPanelDriver.h"
#include "windows/Dialogs.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPrinter>
#include <QTest>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"host", "Configuration host of the stand-in server.", "host:port"});
    parser.addOption({"auth-user", "Basic-auth user.", "name", "Ovidor"});
    parser.addOption({"pass-phrase", "Basic-auth pass phrase.", "text"});
    parser.addOption({"ca", "Extra trusted CA certificate (HTTPS).", "file"});
    parser.addOption({"user", "Utility user id.", "id", "1000202"});
    parser.addOption({"password", "Utility password.", "text", "Seetal24"});
    parser.addOption({"lang", "Language column 1 (DE), 2 (FR), 3 (IT).", "n", "1"});
    parser.addOption({"out", "Output folder.", "dir", "."});
    parser.process(app);

    DeploymentSettings settings;
    settings.setConfigHost(parser.value("host"));
    settings.setAuth(parser.value("auth-user"), parser.value("pass-phrase"));
    if (parser.isSet("ca"))
        settings.setExtraCaFile(parser.value("ca"));
    LoginPanelDriver driver(settings, parser.isSet("ca"));
    driver.platform.clock = QDateTime::currentDateTime();
    driver.login(parser.value("user"), parser.value("password"));
    if (!driver.onPages()) {
        qWarning("login failed: %s", qPrintable(driver.platform.messages().join(" / ")));
        return 1;
    }
    TForm_Main &m = driver.main();
    m.LanguageIndex = parser.value("lang").toInt();
    m.localisation().ApplyLanguage();
    const QString out = parser.value("out");
    QDir().mkpath(out);

    // The forms with the utility's data.
    m.show();
    for (int page = 1; page <= 7; ++page) {
        m.PageControl1->setActivePageIndex(page);
        QApplication::processEvents();
        m.grab().save(QStringLiteral("%1/page%2.png").arg(out).arg(page));
    }
    // A dialog of each list: editing its first row where it has one, else
    // adding. Closed again without a change.
    struct ListDialogShot
    {
        int page;
        StringGrid *grid;
        SpeedButton *edit;
        SpeedButton *add;
        QWidget *dialog;
    };
    const ListDialogShot dialogs[] = {
        {2, m.StringGrid_FremdeVersorgungen, m.SpeedButton_FremdeVersorgungen3, m.SpeedButton_FremdeVersorgungen1,
         m.DialogFremdeVersorgungen},
        {2, m.StringGrid_VorgelagerteNetze, m.SpeedButton_VorgelagerteNetze3, m.SpeedButton_VorgelagerteNetze1,
         m.DialogVorgelagerteNetze},
        {4, m.StringGrid_Speicher, m.SpeedButton_Speicher3, m.SpeedButton_Speicher1, m.DialogSpeicher},
        {5, nullptr, nullptr, m.SpeedButton_Leitungsnetz1, m.DialogNetz},
        {6, nullptr, nullptr, m.SpeedButton_Kanton1, m.DialogKantone},
        {7, nullptr, nullptr, m.SpeedButton_Schaden1, m.DialogSchaden},
    };
    for (const ListDialogShot &d : dialogs) {
        m.PageControl1->setActivePageIndex(d.page);
        QApplication::processEvents();
        const bool hasRow = d.grid && d.grid->rowCount() > 1 && !d.grid->cell(1, 1).isEmpty();
        if (hasRow)
            GridDriver::clickCell(d.grid, 1, 1);
        QTest::mouseClick(hasRow ? d.edit : d.add, Qt::LeftButton);
        QApplication::processEvents();
        if (!d.dialog->isVisible()) {
            qWarning("%s did not open", qPrintable(d.dialog->objectName()));
            continue;
        }
        d.dialog->grab().save(QStringLiteral("%1/%2.png").arg(out, d.dialog->objectName()));
        d.dialog->close();
        QApplication::processEvents();
    }
    // The damages page of a utility that opts out (answered yes), then back.
    m.PageControl1->setActivePageIndex(7);
    driver.platform.answers.enqueue(true);
    QTest::mouseClick(m.CheckBox_Schaden_optout, Qt::LeftButton, {}, QPoint(5, m.CheckBox_Schaden_optout->height() / 2));
    QApplication::processEvents();
    m.grab().save(out + "/page7-opted-out.png");
    QTest::mouseClick(m.CheckBox_Schaden_optout, Qt::LeftButton, {}, QPoint(5, m.CheckBox_Schaden_optout->height() / 2));
    m.FillAllForms();
    driver.platform.clearBoxes();
    m.PageControl1->setActivePageIndex(0);

    for (int n = 1; n <= 7; ++n)
        m.tables().SetFValue(QStringLiteral("F9901010%1").arg(n), QStringLiteral("2"), ColAktuell);
    {
        const auto loading = m.FormsLoading.raise();
        m.navigation().UpdateCompletionState();
    }
    m.PageControl1->setActivePageIndex(8);
    m.navigation().RecolourMenu();
    m.Memo_Bemerkungen->setText(QStringLiteral("Netzlängen gemäss GIS 2025"));
    QApplication::processEvents();
    m.grab().save(out + "/page8-before.png");

    QTest::mouseClick(m.BitBtn_Einreichen, Qt::LeftButton);
    QApplication::processEvents();
    m.grab().save(out + "/page8-after.png");
    qInfo("messages: %s", qPrintable(driver.platform.messages().join(" / ")));

    QTest::mouseClick(m.BitBtn_Ornak, Qt::LeftButton);
    QApplication::processEvents();
    m.DialogOrnak->grab().save(out + "/summary.png");
    m.DialogOrnak->close();

    driver.platform.printConfirmed = true;
    driver.platform.onPrintDialog = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out + "/survey.pdf");
    };
    QTest::mouseClick(m.BitBtn_Drucken, Qt::LeftButton);
    return 0;
}
