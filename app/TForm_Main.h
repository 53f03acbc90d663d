#pragma once

#include "app/DeploymentSettings.h"
#include "app/ScopedFlag.h"
#include "tables/SurveyTables.h"
#include "windows/MainWindowUi.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class Platform;
class Memo;
class Localisation;
class Navigation;
class ServerSession;
class SurveyForms;
class Outputs;
class DebugTools;
class TForm_DialogNetz;
class TForm_DialogSchaden;
class TForm_DialogOrnak;
class TForm_DialogSpeicher;
class TForm_DialogFremdeVersorgungen;
class TForm_DialogVorgelagerteNetze;
class TForm_DialogKantone;

// How ProgramWindows::create builds the windows.
enum class WindowBuild {
    // Every page, dialog and handler exists when create returns.
    Complete,
    // create builds the login panel only; the pages, the dialogs and their
    // handlers follow right after the login panel's first paint (or at the
    // login click, whichever comes first).
    LoginPanelFirst,
};

// The main window: owns the controls, the four keyed tables and the program
// state. The logic of each subsystem lives in its own class, which this
// window creates and wires; the window itself holds the start-up and
// lifecycle handlers.
class TForm_Main : public QWidget, public MainWindowUi
{
    Q_OBJECT
public:
    // FormCreate runs in the constructor, which builds the window's frame
    // with the login panel; CompleteWindows builds the rest. `arguments` are
    // the command-line arguments without the program name.
    TForm_Main(Platform &platform, DeploymentSettings settings, QStringList arguments, QWidget *parent = nullptr);
    ~TForm_Main() override;

    // Builds the pages and the seven dialogs (created after the main
    // window), creates the subsystems and connects every handler; when the
    // window is already shown, also runs the steps of FormShow that concern
    // them. Runs once; later calls do nothing.
    void CompleteWindows();
    bool windowsComplete() const { return m_complete; }
    // CompleteWindows runs right after the login panel's first paint.
    void CompleteAfterFirstPaint();

    // --- program state ------------------------------------------------------
    bool VirtualUiMode = false;
    bool ServiceMode = false;
    bool AdminMode = false;
    // Raised while the program itself fills the pages from the tables; the
    // change handlers of the forms do nothing then. Raise it with
    // `FormsLoading.raise()` for the life of a scope.
    ScopedFlag FormsLoading;
    static constexpr int ProgramVersion = 1305;
    QString UrlScheme = QStringLiteral("http://");
    QString CredentialHash;
    int LanguageIndex = 1;

    Platform &platform() { return m_platform; }
    const DeploymentSettings &settings() const { return m_settings; }
    SurveyTables &tables() { return m_tables; }
    const SurveyTables &tables() const { return m_tables; }
    const QStringList &arguments() const { return m_arguments; }

    // Texts by id in the current language.
    QString T(int id) const { return m_tables.GetText(id, LanguageIndex); }

    // --- the dialogs (created after the main window) -----------------------
    TForm_DialogNetz *DialogNetz = nullptr;
    TForm_DialogSchaden *DialogSchaden = nullptr;
    TForm_DialogOrnak *DialogOrnak = nullptr;
    TForm_DialogSpeicher *DialogSpeicher = nullptr;
    TForm_DialogFremdeVersorgungen *DialogFremdeVersorgungen = nullptr;
    TForm_DialogVorgelagerteNetze *DialogVorgelagerteNetze = nullptr;
    TForm_DialogKantone *DialogKantone = nullptr;
    // The dialogs in the order the language refresh and the text import walk
    // them.
    QList<QWidget *> dialogsInTextOrder() const;

    // --- subsystems -------------------------------------------------------
    Localisation &localisation() { return *m_localisation; }
    Navigation &navigation() { return *m_navigation; }
    ServerSession &server() { return *m_server; }
    SurveyForms &forms() { return *m_forms; }
    Outputs &outputs() { return *m_outputs; }

    QTimer Timer_Position;

    // --- handlers of this window ------------------------------------------
    void FormShow();
    // Returns whether the window may close.
    bool FormClose();
    void Timer_PositionTimer();
    void RadioButton_HistorischeWerteClick();
    void BitBtn_LoginClick();

    // Start-mode decision at the login click; returns true when the
    // service/offline branch is to run.
    bool DecideStartMode();
    void RunServiceBranch();
    // Common end of the login click: unlocks the login panel.
    void LoginCommonEnd();

    // The fill routines of every form in their fixed order with FormsLoading
    // raised, then the completion marks.
    void FillAllForms();

    // Says that a paste into `memo` was cut at the memo's length limit
    // (text 2068, the limit in place of its "%s").
    void MemoTextCut(Memo *memo);

    // Runs pending window events (repaints status and progress panels).
    static void ProcessPendingEvents();

    // The survey year chosen at login: "config_aktuell" in data-collection
    // mode, the text of the year list in historical-values mode.
    QString SelectedSurveyYear() const;

    // Loads a local CSV table file (service/offline mode) into `table`;
    // false when the file is missing or unreadable (the table is then kept).
    static bool LoadLocalTableFile(const QString &path, KeyedTable &table);

    // Runs FormShow before the window is shown for the first time.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachDialogs(TForm_DialogNetz *netz, TForm_DialogSchaden *schaden, TForm_DialogOrnak *ornak,
                       TForm_DialogSpeicher *speicher, TForm_DialogFremdeVersorgungen *fremde,
                       TForm_DialogVorgelagerteNetze *vorgelagerte, TForm_DialogKantone *kantone);
    // The steps of FormShow that concern the pages and the subsystems.
    void FormShowPages();
    // FormShow step 9 with the platform's answer: "https://" and the HTTPS
    // caption and port when TLS is available, the HTTP ones otherwise.
    void ApplyTlsAvailability();
    // The proxy group's caption and port for HTTPS or HTTP.
    void ShowProxyScheme(bool https);
    void CompleteWindowsOrQuit();

    Platform &m_platform;
    DeploymentSettings m_settings;
    QStringList m_arguments;
    SurveyTables m_tables;
    bool m_shownOnce = false;
    bool m_complete = false;
    bool m_completeAfterPaint = false;
    bool m_tlsApplied = false;
    std::unique_ptr<Localisation> m_localisation;
    std::unique_ptr<Navigation> m_navigation;
    std::unique_ptr<ServerSession> m_server;
    std::unique_ptr<SurveyForms> m_forms;
    std::unique_ptr<Outputs> m_outputs;
    std::unique_ptr<DebugTools> m_debugTools;
};

// The eight windows of the program, created in their fixed order.
struct ProgramWindows
{
    std::unique_ptr<TForm_Main> main;
    static ProgramWindows create(Platform &platform, DeploymentSettings settings, QStringList arguments,
                                 WindowBuild build = WindowBuild::Complete);
};
