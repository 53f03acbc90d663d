#pragma once

#include "platform/Platform.h"

#include <QDateTime>
#include <QQueue>
#include <QSet>
#include <QStringList>

#include <functional>

// A scripted platform for tests. Question boxes take their answers from a
// queue; every box shown is logged. A question with an empty queue fails the
// running test at once (and answers "no") instead of blocking it.
class FakePlatform : public Platform
{
public:
    struct Box
    {
        enum Kind { Message, Question } kind;
        QString caption;
        QString text;
        QString yes;
        QString no;
        BoxIcon icon = BoxIcon::None;
    };

    // --- scripting ------------------------------------------------------
    QQueue<bool> answers;                 // answers for askQuestion, in order
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QDateTime clock = QDateTime(QDate(2025, 6, 1), QTime(10, 0));
    bool tls = false;
    bool tlsCheckStarted = false;         // startTlsCheck was called
    int tlsQuestions = 0;                 // calls of tlsAvailable
    std::optional<QString> proxyList;
    QSet<QString> existingFiles;          // names answered by fileExists
    bool remoteBrowserStarts = true;
    QString clipboard;
    bool clipboardHoldsText = false;
    QStringList openedUrls;
    QStringList saveSuggestions;          // the names the save dialogs offered
    bool openUrlResult = true;
    QString openFileName;                 // answer of the next open dialog
    QString saveFileName;                 // answer of the next save dialog
    bool printConfirmed = false;
    // Called by the print dialog with its printer (e.g. to print to a PDF file).
    std::function<void(QPrinter &)> onPrintDialog;
    // Called inside showMessage/askQuestion (e.g. to check state while a box is up).
    std::function<void(const Box &)> onBox;

    // --- what happened ----------------------------------------------------
    QList<Box> boxes;
    int printDialogs = 0;
    QStringList messages() const;         // texts of the message boxes, in order
    void clearBoxes() { boxes.clear(); }

    void showMessage(QWidget *parent, const QString &text) override;
    bool askQuestion(QWidget *parent, const QString &caption, const QString &text, const QString &yesCaption,
                     const QString &noCaption, BoxIcon icon) override;
    Qt::KeyboardModifiers keyboardModifiers() override { return modifiers; }
    bool clipboardHasText() override { return clipboardHoldsText; }
    QString clipboardText() override { return clipboard; }
    void setClipboardText(const QString &text) override
    {
        clipboard = text;
        clipboardHoldsText = !text.isEmpty();
    }
    QDateTime now() override { return clock; }
    bool openUrl(const QString &address) override
    {
        openedUrls.append(address);
        return openUrlResult && !address.trimmed().isEmpty();
    }
    QString getOpenFileName(QWidget *, const QString &) override { return openFileName; }
    QString getSaveFileName(QWidget *, const QString &suggestedName, const QString &, const QString &) override
    {
        saveSuggestions.append(suggestedName);
        return saveFileName;
    }
    bool printDialog(QWidget *, QPrinter &printer) override
    {
        ++printDialogs;
        if (onPrintDialog)
            onPrintDialog(printer);
        return printConfirmed;
    }
    bool tlsAvailable() override
    {
        ++tlsQuestions;
        return tls;
    }
    void startTlsCheck() override { tlsCheckStarted = true; }
    std::optional<QString> systemProxyList() override { return proxyList; }
    bool fileExists(const QString &name) override { return existingFiles.contains(name); }
    bool startRemoteBrowser(QWidget *, int) override { return remoteBrowserStarts; }
};
