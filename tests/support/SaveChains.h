#pragma once

#include "app/TForm_Main.h"

#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>

#include <functional>

// The save chains of the forms, each with a change a user makes on its page
// through the widgets: shared by the tests and the benchmarks that run every
// chain. A new form is one entry more.

// What a save stores, and where the server keeps it.
struct TypedValue
{
    bool master = false; // a master-data value (U-number), else an answer
    QString key;         // U- or F-number; empty: the answer that holds `value`
    QString value;       // as the server stores it
};

struct SaveChain
{
    const char *name;
    int form; // its page
    // Makes the change on the open page; `n` makes the value one of its own.
    std::function<TypedValue(TForm_Main &m, int n)> change;
    const char *button = nullptr; // null: BitBtn_SpeichernFormular<form>
    int savedText = 2000;         // the text that tells the user it went through
    bool closesSurvey = false;    // the submission: nothing can be saved after it
};

const QList<SaveChain> &SaveChains();

// The button that starts a chain.
QPushButton *ChainButton(TForm_Main &m, const SaveChain &chain);

// The answer whose current value is `value` (its F-number), else empty.
QString AnswerHolding(const SurveyTables &tables, const QString &value);

// Replaces an edit's text the way a user does: put the cursor at the end,
// delete what is there, type the new text.
void Retype(QLineEdit *edit, const QString &text);

// Opens the page of a form with a click on its menu panel.
void OpenFormPage(TForm_Main &m, int form);
