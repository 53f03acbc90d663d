#pragma once

#include "forms/PreviousYearRule.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class LabeledEdit;
class QWidget;
class TForm_Main;

// Pieces every survey form shares.
namespace FormSupport {

// The background colour of a tint; `current` is kept for Tint::Unchanged.
QColor TintColor(Tint tint, const QColor &current);

// The first labelled edit under `root` (in component order) whose name
// contains `namePart`, that carries a text hint (a required field) and is
// empty; with `enabledOnly` disabled edits are skipped. `visit` runs for
// every edit of that name on the way, before it is tested.
LabeledEdit *FirstEmptyRequiredEdit(QWidget *root, const QString &namePart, bool enabledOnly,
                                    const std::function<void(LabeledEdit *)> &visit = {});

enum class SubmittedStatus {
    KeptForEveryone, // a submitted survey stays submitted whoever saves
    KeptInAdminMode, // only the developer mode keeps the submitted status
};
// Sets the survey status F99010199 to "1" (in progress) for a save.
void MarkSurveyInProgress(TForm_Main &m, SubmittedStatus rule);

// Uploads the answers of each prefix in turn; stops at the first refusal.
bool UploadAnswersChain(TForm_Main &m, const QStringList &prefixes);

// The end of every form's save. All uploads accepted: the menu check mark
// shows when the form's box is ticked, `refill` runs with FormsLoading set,
// message 2000, and the unsaved flag is cleared. A refusal: message 2001 and
// nothing else, so the page stays marked unsaved with all its values.
void FinishSave(TForm_Main &m, int form, bool uploadsAccepted, const std::function<void()> &refill,
                const std::function<void()> &beforeRefill = {});

// Whether the completeness box of a form has just been ticked on its own page.
bool TickedOnOwnPage(TForm_Main &m, int page, bool checked);

} // namespace FormSupport
