#pragma once

#include "windows/widgets/ClickSequence.h"

#include <QHash>
#include <QObject>
#include <QString>

class Panel;
class TForm_Main;

// Side menu, "weiter" links, the question on leaving a changed page, the
// completion marks, the lock of a submitted survey and the window title.
class Navigation : public QObject
{
    Q_OBJECT
public:
    explicit Navigation(TForm_Main &main);

    void Panel_Menu0Click(Panel *sender);
    void Panel_Menu0MouseEnter(Panel *sender);
    void Panel_Menu0MouseLeave(Panel *sender);
    void Label_weiterClick();
    void PageControl1Changing();
    void UpdateCompletionState();

    // The change mark of form 1 to 7: completeness box unticked, menu check
    // mark hidden, unsaved flag (the mark's tag) set.
    void MarkFormChanged(int form);
    // Whether form 1 to 7 has unsaved changes.
    bool HasUnsavedChanges(int form) const;

    // Colours the menu for the current page and scrolls the HTML panels of
    // the pages back to their top.
    void RecolourMenu();


protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int pageOf(const QObject *sender) const;

    TForm_Main &m;
    QHash<const QObject *, ClickSequence> m_labelClicks;
};
