// Renders every page of the main window and every dialog to PNG files, in
// one language, after an offline start with a local text table. Used to look
// at the windows in German, French and Italian:
//
//   ovidor_screens --texts data/demo/Texte_Ovidor.csv --lang 2 --out shots/fr
//
// Runs offscreen (QT_QPA_PLATFORM=offscreen is set when no platform is given).
#include "app/TForm_Main.h"
#include "localisation/Localisation.h"
#include "server/rules/LoginAnswers.h"
#include "support/FakePlatform.h"
#include "windows/Dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPixmap>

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
    parser.addOption({"texts", "Text table CSV.", "file"});
    parser.addOption({"lang", "Language column 1 (DE), 2 (FR), 3 (IT), 0 (ids).", "n", "1"});
    parser.addOption({"out", "Output folder.", "dir", "."});
    parser.addOption({"login", "Also render the login panel."});
    parser.addOption({"marks", "Show every completion mark of the side menu."});
    parser.process(app);

    FakePlatform platform;
    platform.clock = QDateTime::currentDateTime();
    ProgramWindows windows = ProgramWindows::create(platform, DeploymentSettings(), {});
    TForm_Main &m = *windows.main;
    m.show();
    QDir().mkpath(parser.value("out"));
    const QString out = parser.value("out");

    if (parser.isSet("login")) {
        m.grab().save(out + "/login.png");
        // The login panel during a login that goes on unencrypted: every
        // status line at once.
        m.Memo_Status->show();
        m.Memo_Status->setPlainText(
            QStringLiteral("Verbindung wird geprüft....✔\n")
            + BuiltInMessage::UnencryptedConnection(TlsOutcome::Untrusted).replace(QStringLiteral("||"), QStringLiteral("\n"))
            + QStringLiteral("\nKonfiguration wird geladen...✔\nStammdaten werden geladen...✔\n"
                             "Texte/Sprachen werden geladen...✔\nVorjahreswerte werden geladen...✔\n"
                             "Bereits gespeicherte Werte werden geladen...✔\nOvidor wird gestartet..."));
        m.grab().save(out + "/login-status.png");
        m.Memo_Status->clear();
        m.Memo_Status->hide();
    }

    if (parser.isSet("texts") && !TForm_Main::LoadLocalTableFile(parser.value("texts"), m.tables().texte())) {
        qWarning("cannot read %s", qPrintable(parser.value("texts")));
        return 1;
    }
    // Without a text table the windows keep their design (German) captions.
    if (parser.isSet("texts")) {
        m.LanguageIndex = parser.value("lang").toInt();
        m.localisation().ApplyLanguage();
    }
    m.Panel_Login->hide();
    m.Panel_Menu->show();
    m.PageControl1->show();
    if (parser.isSet("marks"))
        for (QWidget *mark : m.Panel_Menu->findChildren<QWidget *>())
            if (mark->objectName().startsWith("Panel_Abgeschlossen"))
                mark->show();

    for (int page = 0; page < m.PageControl1->count(); ++page) {
        m.PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        m.grab().save(QStringLiteral("%1/page%2.png").arg(out).arg(page));
    }
    for (QWidget *dialog : m.dialogsInTextOrder()) {
        dialog->show();
        QApplication::processEvents();
        dialog->grab().save(QStringLiteral("%1/%2.png").arg(out, dialog->objectName()));
        dialog->hide();
    }
    return 0;
}
