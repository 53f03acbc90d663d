#pragma once

#include "forms/rules/PreviousYearRule.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class LabeledEdit;
class QWidget;
class TForm_Main;

// Pieces every survey form shares.
namespace FormSupport {

// The background colour of a tint; `current` is kept for Tint::Unchanged.
QColor TintColor(Tint tint, const QColor &current);

// A control found by a composed name ("Panel_Abgeschlossen" + N). A missing
// control is a fault of the window definition, not a user error: it fails at
// once instead of silently dropping a field from loading and saving.
template <typename T>
T *RequireChild(const QObject *root, const QString &name)
{
    T *child = root->findChild<T *>(name);
    if (!child)
        throw std::logic_error("missing control: " + name.toStdString());
    return child;
}

// The first labelled edit under `root` (in component order) whose name
// contains `namePart`, that carries a text hint (a required field) and is
// empty; with `enabledOnly` disabled edits are skipped. `visit` runs for
// every edit of that name on the way, before it is tested.
LabeledEdit *FirstEmptyRequiredEdit(QWidget *root, const QString &namePart, bool enabledOnly,
                                    const std::function<void(LabeledEdit *)> &visit = {});

// Whether an edit of the user marks a form changed while the program itself
// fills the pages (FormsLoading raised).
enum class WhileLoading {
    Skip, // the usual rule: the program's own filling marks nothing
    Mark, // marks even while loading
};

// The change handler of every form: MarkFormChanged for `form`, unless the
// program is filling the pages and `rule` says to skip then.
void MarkChanged(TForm_Main &m, int form, WhileLoading rule = WhileLoading::Skip);

enum class SubmittedStatus {
    KeptForEveryone, // a submitted survey stays submitted whoever saves
    KeptInAdminMode, // only the developer mode keeps the submitted status
};
// Sets the survey status F99010199 to "1" (in progress) for a save.
void MarkSurveyInProgress(TForm_Main &m, SubmittedStatus rule);

// The completion answer of form N (F990101 and N with a leading zero): "2"
// when its box is ticked, else "1".
void StoreCompletion(TForm_Main &m, int form);

// The end of every form's save. All uploads accepted: the menu check mark
// shows when the form's box is ticked, `refill` runs with FormsLoading
// raised, message 2000, and the unsaved flag is cleared. A refusal: message
// 2001 and nothing else, so the page stays marked unsaved with all its values.
void FinishSave(TForm_Main &m, int form, bool uploadsAccepted, const std::function<void()> &refill);

// Whether the completeness box of a form has just been ticked on its own page.
bool TickedOnOwnPage(TForm_Main &m, int page, bool checked);

} // namespace FormSupport
