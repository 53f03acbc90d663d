#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

enum class BoxIcon { None, Information, Warning, Question, Error };

// Everything the program asks of the outside world. The running program
// uses QtPlatform; tests use a scripted double.
class Platform
{
public:
    virtual ~Platform() = default;

    // A plain message box with one OK button.
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    // A question box with two buttons of free captions; true for the first.
    // Closing the box any other way answers with the second.
    virtual bool askQuestion(QWidget *parent, const QString &caption, const QString &text,
                             const QString &yesCaption, const QString &noCaption, BoxIcon icon) = 0;

    virtual Qt::KeyboardModifiers keyboardModifiers() = 0;

    virtual bool clipboardHasText() = 0;
    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString &text) = 0;

    virtual QDateTime now() = 0;

    // Hands an address to the system's browser; false when that failed.
    virtual bool openUrl(const QString &address) = 0;

    // File dialogs; an empty result means cancelled.
    virtual QString getOpenFileName(QWidget *parent, const QString &filter) = 0;
    virtual QString getSaveFileName(QWidget *parent, const QString &suggestedName,
                                    const QString &filter, const QString &defaultSuffix) = 0;

    // The print dialog; true when the user confirmed. The printer is set up
    // by the dialog.
    virtual bool printDialog(QWidget *parent, QPrinter &printer) = 0;

    // Whether HTTPS can be offered. Finding out may load libraries; the first
    // call starts that when startTlsCheck has not, and waits for the answer.
    virtual bool tlsAvailable() = 0;
    // Starts finding out in the background; later calls do nothing.
    virtual void startTlsCheck() {}
    // The user's named proxy list from the system, or nothing when the system
    // has no named proxy or cannot tell.
    virtual std::optional<QString> systemProxyList() = 0;

    // Existence of a file in the working directory.
    virtual bool fileExists(const QString &name) = 0;

    // Starts the remote-browser display of the main window; false on failure.
    virtual bool startRemoteBrowser(QWidget *window, int timeoutMs) = 0;
};
