#include "app/TForm_Main.h"

#include "app/Navigation.h"
#include "forms/SurveyForms.h"
#include "localisation/Localisation.h"
#include "outputs/Outputs.h"
#include "platform/Platform.h"
#include "server/ServerSession.h"
#include "server/rules/LoginAnswers.h"
#include "tables/tools/DebugTools.h"
#include "tables/LocalTableFile.h"
#include "tables/NumberRules.h"
#include "tables/TextFile.h"
#include "windows/Dialogs.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/Tag.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QScreen>

#include <stdexcept>

namespace {

// Hints appear at once and vanish 100 ms after the mouse leaves.
class HintTimingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return 0;
        if (hint == QStyle::SH_ToolTip_FallAsleepDelay)
            return 100;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int RemoteBrowserTimeoutMs = 60000;

} // namespace

TForm_Main::TForm_Main(Platform &platform, DeploymentSettings settings, QStringList arguments, QWidget *parent)
    : QWidget(parent), m_platform(platform), m_settings(std::move(settings)), m_arguments(std::move(arguments)),
      m_tables(nullptr, SurveyTables::FNumberRows::Later)
{
    // FormCreate step 4 (hint timing) comes first: a style set after the
    // controls exist polishes every one of them a second time.
    if (qApp && !dynamic_cast<HintTimingStyle *>(qApp->style()))
        qApp->setStyle(new HintTimingStyle(QStringLiteral("Fusion")));
    setupFrame(this);

    // FormCreate
    // 1. Exactly one argument, exactly "-virtualui": remote-browser mode.
    VirtualUiMode = m_arguments.size() == 1 && m_arguments.constFirst() == QLatin1String("-virtualui");
    // 2. "." as decimal separator everywhere.
    ApplyNumberFormatDefaults();
    // 3. Remote-browser display.
    if (VirtualUiMode && !m_platform.startRemoteBrowser(this, RemoteBrowserTimeoutMs))
        throw std::runtime_error("The remote-browser display could not be started.");
    // 4. Hint timing: set above, before the controls were made.

    // Design state of the window: single border, system menu and minimise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, WindowColor);
    setPalette(pal);

    Timer_Position.setObjectName(QStringLiteral("Timer_Position"));
    Timer_Position.setInterval(1000);
    connect(&Timer_Position, &QTimer::timeout, this, &TForm_Main::Timer_PositionTimer);
    connect(RadioButton_Datenerhebung, &QRadioButton::clicked, this, &TForm_Main::RadioButton_HistorischeWerteClick);
    connect(RadioButton_HistorischeWerte, &QRadioButton::clicked, this, &TForm_Main::RadioButton_HistorischeWerteClick);
    connect(BitBtn_Login, &QPushButton::clicked, this, &TForm_Main::BitBtn_LoginClick);
    // The login button is the panel's default button: Enter on any control
    // of the login panel that does not use the key itself clicks it.
    Panel_Login->installEventFilter(this);
}

bool TForm_Main::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel_Login && event->type() == QEvent::Paint && m_completeAfterPaint) {
        // The paint pass ends with the flush to the screen; a zero timer runs
        // after it, so the login panel is on screen while the rest is built.
        m_completeAfterPaint = false;
        QTimer::singleShot(0, this, &TForm_Main::CompleteWindowsOrQuit);
    }
    if (watched == Panel_Login && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (BitBtn_Login->isVisible() && BitBtn_Login->isEnabled())
                BitBtn_Login->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TForm_Main::~TForm_Main() = default;

void TForm_Main::CompleteWindows()
{
    if (m_complete)
        return;
    m_complete = true;
    m_completeAfterPaint = false;
    // The TLS check loads its libraries while the pages are built.
    m_platform.startTlsCheck();
    m_tables.FillFNumberRows();
    setupPages();
    attachDialogs(new TForm_DialogNetz(this), new TForm_DialogSchaden(this), new TForm_DialogOrnak(this),
                  new TForm_DialogSpeicher(this), new TForm_DialogFremdeVersorgungen(this),
                  new TForm_DialogVorgelagerteNetze(this), new TForm_DialogKantone(this));
    // Before the system proxy is read (FormShowPages): which of its entries
    // applies depends on the scheme.
    ApplyTlsAvailability();
    if (m_shownOnce)
        FormShowPages();
}

void TForm_Main::CompleteAfterFirstPaint()
{
    if (m_complete)
        return;
    m_completeAfterPaint = true;
    // Should the panel not be painted soon (a window shown minimised), the
    // rest is built all the same.
    QTimer::singleShot(1000, this, &TForm_Main::CompleteWindowsOrQuit);
}

void TForm_Main::CompleteWindowsOrQuit()
{
    try {
        CompleteWindows();
    } catch (const std::exception &e) {
        // A window that cannot be built completely ends the program, as it
        // would have before the login panel was shown.
        m_platform.showMessage(this, QString::fromUtf8(e.what()));
        QCoreApplication::exit(1);
    }
}

void TForm_Main::attachDialogs(TForm_DialogNetz *netz, TForm_DialogSchaden *schaden, TForm_DialogOrnak *ornak,
                               TForm_DialogSpeicher *speicher, TForm_DialogFremdeVersorgungen *fremde,
                               TForm_DialogVorgelagerteNetze *vorgelagerte, TForm_DialogKantone *kantone)
{
    DialogNetz = netz;
    DialogSchaden = schaden;
    DialogOrnak = ornak;
    DialogSpeicher = speicher;
    DialogFremdeVersorgungen = fremde;
    DialogVorgelagerteNetze = vorgelagerte;
    DialogKantone = kantone;

    m_localisation = std::make_unique<Localisation>(*this);
    m_navigation = std::make_unique<Navigation>(*this);
    m_server = std::make_unique<ServerSession>(*this);
    m_forms = std::make_unique<SurveyForms>(*this);
    m_outputs = std::make_unique<Outputs>(*this);
    m_debugTools = std::make_unique<DebugTools>(*this);
    m_server->onFillForms = [this] { FillAllForms(); };
    // Every memo of the main window and of the dialogs says when a paste
    // was cut at its length limit.
    const QList<Memo *> memos = findChildren<Memo *>();
    for (Memo *memo : memos)
        connect(memo, &Memo::textCut, this, [this, memo] { MemoTextCut(memo); });
}

void TForm_Main::MemoTextCut(Memo *memo)
{
    QString text = T(2068);
    if (text.isEmpty())
        text = BuiltInForDisplay(QStringLiteral(
            "Der eingefügte Text war zu lang: Nur die ersten %s Zeichen wurden übernommen.||Le texte collé était trop "
            "long : seuls les %s premiers caractères ont été repris."));
    text.replace(QLatin1String("%s"), QString::number(memo->maxLength()));
    m_platform.showMessage(memo->window(), text);
}

void TForm_Main::FillAllForms()
{
    const auto loading = FormsLoading.raise();
    m_forms->FillAll();
    m_navigation->UpdateCompletionState();
}

QList<QWidget *> TForm_Main::dialogsInTextOrder() const
{
    return {DialogFremdeVersorgungen, DialogVorgelagerteNetze, DialogSpeicher, DialogNetz,
            DialogKantone,            DialogSchaden,           DialogOrnak};
}

void TForm_Main::setVisible(bool visible)
{
    // FormShow runs once, while the window is still hidden: a change of the
    // window flags (remote-browser mode) hides a window that is already shown.
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
    QWidget::setVisible(visible);
}

void TForm_Main::FormShow()
{
    // 1. Developer test account.
    const QString marker = m_settings.markerFile();
    if (!marker.isEmpty() && m_platform.fileExists(marker)) {
        const QString problem = m_settings.developerSettingsProblem();
        if (!problem.isEmpty())
            m_platform.showMessage(this, problem);
        Edit_LoginBenutzername->setText(m_settings.testUser());
        Edit_LoginPasswort->setText(m_settings.testPassword());
    }
    // 2. Remote-browser mode (the export buttons of the pages: FormShowPages).
    if (VirtualUiMode) {
        move(0, 0);
        Timer_Position.start();
        setWindowFlags(windowFlags() & ~(Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint));
        GroupBox_Proxy->hide();
    }
    // 3. Client area 1000 x 567, the window in the centre of the screen
    // (its top left corner kept on the screen).
    setFixedSize(1000, 567);
    if (!VirtualUiMode && screen()) {
        const QRect area = screen()->availableGeometry();
        move(qMax(area.left(), area.left() + (area.width() - width()) / 2),
             qMax(area.top(), area.top() + (area.height() - height()) / 2));
    }
    // 4. The login panel covers the client area.
    Panel_Login->setGeometry(0, 0, width(), height());
    // 5. Version line of the info memo.
    {
        const QString digits = QString::number(ProgramVersion);
        const QString version = digits.mid(0, 1) + QLatin1Char('.') + digits.mid(1, 1) + QLatin1Char('.') + digits.mid(2, 2);
        QStringList lines = Memo_Info->toPlainText().split(QLatin1Char('\n'));
        if (lines.isEmpty())
            lines.append(QString());
        lines[0] += QLatin1Char(' ') + version;
        Memo_Info->setPlainText(lines.join(QLatin1Char('\n')));
    }
    // 6. The sending panel is centred in the page area.
    Panel_senden->move((width() + Panel_Menu->width()) / 2 - Panel_senden->width() / 2,
                       height() / 2 - Panel_senden->height() / 2);
    // 7. The page control without tabs, right of the menu.
    PageControl1->setGeometry(Panel_Menu->width() - 2, -2, width() - Panel_Menu->width() + 4, height() + 4);
    PageControl1->setCurrentIndex(0);
    // 8. Colours (those of the pages: FormShowPages).
    Panel_Menu0->setColor(WindowColor);
    // 9. HTTPS when TLS is available (ApplyTlsAvailability, when the window
    // is complete). Finding out loads the TLS libraries, which takes longer
    // than painting the login panel; until the answer the panel shows the
    // HTTPS caption and port, which every installation with its TLS libraries
    // keeps. The scheme stays "http://" until then; nothing can be sent
    // before the window is complete.
    if (!m_tlsApplied)
        ShowProxyScheme(true);
    // 10. System proxy: FormShowPages.
    // 11. Two arguments: user name and password.
    if (m_arguments.size() == 2) {
        Edit_LoginBenutzername->setText(m_arguments.at(0));
        Edit_LoginPasswort->setText(m_arguments.at(1));
    }
    // 12. Historical survey years: current year - 2 down to 2016.
    ComboBox_HistorischeWerte->clear();
    const int year = m_platform.now().date().year();
    for (int y = year - 2; y >= 2016; --y)
        ComboBox_HistorischeWerte->addItem(QString::number(y));
    if (ComboBox_HistorischeWerte->count() > 0)
        ComboBox_HistorischeWerte->setCurrentIndex(0);
    else
        RadioButton_HistorischeWerte->setEnabled(false);
    if (m_complete)
        FormShowPages();
}

void TForm_Main::ApplyTlsAvailability()
{
    m_tlsApplied = true;
    const bool tls = m_platform.tlsAvailable();
    if (tls)
        UrlScheme = QStringLiteral("https://");
    ShowProxyScheme(tls);
}

void TForm_Main::ShowProxyScheme(bool https)
{
    GroupBox_Proxy->setTitle(https ? QStringLiteral("Proxy-Server (HTTPS)") : QStringLiteral("Proxy-Server (HTTP)"));
    // The other scheme's default port gives way; a port typed in stays.
    if (LabeledEdit_Proxy_Port->text() == (https ? QLatin1String("80") : QLatin1String("443")))
        LabeledEdit_Proxy_Port->setText(https ? QStringLiteral("443") : QStringLiteral("80"));
}

void TForm_Main::FormShowPages()
{
    // 2. Nothing is exported to the machine a remote browser runs on.
    if (VirtualUiMode) {
        SpeedButton_Leitungsnetz5->setEnabled(false);
        SpeedButton_Schaden3->setEnabled(false);
    }
    // 8. Colours.
    for (QWidget *arrow : {Arrow1, Arrow2, Arrow3, Arrow4, Arrow5, Arrow6, Arrow8, Arrow_Weiter})
        arrow->setProperty("color", WindowColor);
    for (QWidget *grid : {StringGrid_FremdeVersorgungen, StringGrid_VorgelagerteNetze, StringGrid_Speicher})
        grid->setProperty("selectedColor", InputColor);
    // 10. System proxy (its edits are on the login panel; the session that
    // reads it exists from here on).
    if (RadioButton_Proxy_automatisch->isChecked())
        m_server->DetectSystemProxy();
}

void TForm_Main::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool TForm_Main::FormClose()
{
    const QString question = T(2023);
    if (!question.isEmpty())
        return m_platform.askQuestion(this, T(2019), question, T(2021), T(2022), BoxIcon::Question);
    return m_platform.askQuestion(
        this, QStringLiteral("Hinweis"),
        QStringLiteral("Ovidor wird beendet. Bitte stellen Sie sicher, dass Sie alle Änderungen gespeichert haben. Fortfahren?"),
        QStringLiteral("Ja"), QStringLiteral("Nein"), BoxIcon::Question);
}

void TForm_Main::Timer_PositionTimer()
{
    move(0, 0);
}

void TForm_Main::RadioButton_HistorischeWerteClick()
{
    ComboBox_HistorischeWerte->setVisible(RadioButton_HistorischeWerte->isChecked());
}

QString TForm_Main::SelectedSurveyYear() const
{
    if (RadioButton_Datenerhebung->isChecked())
        return m_tables.GetConfigValue(QStringLiteral("config_aktuell"));
    return ComboBox_HistorischeWerte->currentText();
}

void TForm_Main::ProcessPendingEvents()
{
    QApplication::processEvents();
}

bool TForm_Main::DecideStartMode()
{
    if (VirtualUiMode)
        return false;
    const Qt::KeyboardModifiers mods = m_platform.keyboardModifiers();
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    // 1. Shift alone: service/offline mode.
    if (shift && !ctrl) {
        ServiceMode = true;
        for (int n = 1; n <= 7; ++n)
            if (auto *b = findChild<QWidget *>(QStringLiteral("BitBtn_SpeichernFormular%1").arg(n)))
                b->setEnabled(false);
        if (auto *b = findChild<QWidget *>(QStringLiteral("BitBtn_Einreichen")))
            b->setEnabled(false);
        m_platform.showMessage(this, QStringLiteral("Shift ist gedrückt: Ovidor wird im Service/Offline-Modus gestartet.\r\n"
                                                    "ACHTUNG: Dieser Modus ist NICHT zur Datenerfassung vorgesehen!"));
    } else {
        ServiceMode = false;
    }
    // 2. Shift and Ctrl with the developer marker file: developer mode.
    if (shift && ctrl) {
        const QString marker = m_settings.markerFile();
        if (!marker.isEmpty() && m_platform.fileExists(marker)) {
            AdminMode = true;
            for (int n = 2; n <= 9; ++n)
                if (auto *b = findChild<QWidget *>(QStringLiteral("Button%1").arg(n)))
                    b->setEnabled(true);
            m_tables.konfiguration().setReadOnly(false);
            m_tables.unummern().setFixedRows(SurveyTables::UFixedRowsAdmin);
            m_platform.showMessage(this, QStringLiteral("Ovidor wird im Admin-Modus gestartet"));
        } else {
            AdminMode = false;
        }
    }
    return ServiceMode;
}

void TForm_Main::BitBtn_LoginClick()
{
    CompleteWindows();
    if (DecideStartMode()) {
        RunServiceBranch();
        return;
    }
    m_server->OnlineLogin();
}

bool TForm_Main::LoadLocalTableFile(const QString &path, KeyedTable &table)
{
    const std::optional<QString> text = ReadTextFile(path);
    if (!text)
        return false;
    const QVector<QStringList> rows = LocalTableRows(*text);
    if (rows.isEmpty())
        return false;
    table.replaceAll(rows);
    return true;
}

void TForm_Main::RunServiceBranch()
{
    LoadLocalTableFile(QStringLiteral("Texte_Ovidor.csv"), m_tables.texte());
    LoadLocalTableFile(QStringLiteral("Konfiguration_Ovidor.csv"), m_tables.konfiguration());
    CredentialHash.clear();
    m_localisation->ApplyLanguage();
    Panel_Login->hide();
    Panel_Menu->show();
    PageControl1->show();
    LoginCommonEnd();
}

void TForm_Main::LoginCommonEnd()
{
    Edit_LoginBenutzername->setEnabled(true);
    Edit_LoginPasswort->setEnabled(true);
    BitBtn_Login->setEnabled(tagOf(BitBtn_Login) < 5);
    GroupBox_Proxy->setEnabled(true);
    Panel_Proxy->setEnabled(true);
    Memo_Status->clear();
    Memo_Status->hide();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

ProgramWindows ProgramWindows::create(Platform &platform, DeploymentSettings settings, QStringList arguments,
                                      WindowBuild build)
{
    ProgramWindows w;
    w.main = std::make_unique<TForm_Main>(platform, std::move(settings), std::move(arguments));
    if (build == WindowBuild::Complete)
        w.main->CompleteWindows();
    else
        w.main->CompleteAfterFirstPaint();
    return w;
}
