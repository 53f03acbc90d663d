/*
 * Distributes the texts of the text table to the controls of the main window and its dialogs by
 * numeric tag, and exports control texts back to the table. T looks up an id in the column
 * LanguageIndex. ApplyTextsByTag walks the components a window owns and sets caption, title, text
 * or tooltip by the control's type, with the hint under tag + 10000. ApplyLanguage runs it over
 * the main window and then each dialog, and afterwards adjusts texts that follow from others.
 * ImportTextsFromTags writes the German column in the same id layout that ApplyTextsByTag reads.
 */
#include "localisation/Localisation.h"

#include "app/TForm_Main.h"
#include "forms/SurveyForms.h"
#include "platform/Platform.h"
#include "tables/Delimited.h"
#include "windows/Dialogs.h"
#include "windows/widgets/HtmlPanel.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Panel.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Only CR LF pairs are changed: "a\r\nb" becomes "a\nb", while a lone "\r" or "\n" stays as it is.
QString ForDisplay(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

namespace {

// Line breaks of a control's text back to the table's "|".
QString ForTable(const QString &text)
{
    // Any line break of the control's text becomes "|", the form in which the table stores line
    // breaks and which the text lookup turns back into line breaks.
    return ReplaceLineBreaks(text, QStringLiteral("|"));
}

// The components a window owns: its children however deeply nested, without
// those of other windows parented to it (the dialogs belong to the main
// window's object tree but are windows of their own).
QList<QObject *> ownedComponents(QWidget *form)
{
    QList<QObject *> owned;
    const QList<QObject *> all = form->findChildren<QObject *>();
    for (QObject *o : all) {
        // The walk starts at the component itself, so a child window is dropped together with
        // everything below it; reaching `form` ends the walk.
        QObject *p = o;
        bool inOtherWindow = false;
        while (p && p != form) {
            if (auto *w = qobject_cast<QWidget *>(p); w && w->isWindow()) {
                inOtherWindow = true;
                break;
            }
            p = p->parent();
        }
        if (!inOtherWindow)
            owned.append(o);
    }
    return owned;
}

template <typename W>
W *child(QWidget *form, const char *name)
{
    // A null window, such as a dialog not created, gives null, and the caller then skips that
    // control.
    return form ? form->findChild<W *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

Localisation::Localisation(TForm_Main &main) : m(main)
{
    // The lambdas have no context object, so these connections last as long as the buttons do and
    // call into this object.
    QObject::connect(m.SpeedButton_DE, &QToolButton::clicked, [this] { SpeedButton_DEClick(); });
    QObject::connect(m.SpeedButton_FR, &QToolButton::clicked, [this] { SpeedButton_FRClick(); });
    QObject::connect(m.SpeedButton_IT, &QToolButton::clicked, [this] { SpeedButton_ITClick(); });
}

QString Localisation::T(int id) const
{
    // This is the column of the current language: 1 to 3 through the three language buttons, and 0
    // only through the Ctrl+Shift click.
    return m.tables().GetText(id, m.LanguageIndex);
}

void Localisation::ApplyTextsByTag(QWidget *form)
{
    if (!form)
        return;
    const QList<QObject *> components = ownedComponents(form);
    for (QObject *o : components) {
        const int tag = tagOf(o);
        // Tags below 1000 carry no text; a control's hint, where it takes one, is the text of tag
        // + 10000, so tag 1234 uses 11234.
        if (tag < 1000)
            continue;
        if (auto *p = qobject_cast<Panel *>(o)) {
            p->setCaption(ForDisplay(T(tag)));
            p->setToolTip(ForDisplay(T(tag + 10000)));
        } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
            g->setTitle(ForDisplay(T(tag)));
            g->setToolTip(ForDisplay(T(tag + 10000)));
        } else if (auto *l = qobject_cast<QLabel *>(o)) {
            l->setText(ForDisplay(T(tag)));
        } else if (auto *e = qobject_cast<LabeledEdit *>(o)) {
            e->setLabelText(ForDisplay(T(tag)));
            e->editLabel()->setToolTip(ForDisplay(T(tag + 10000)));
        } else if (auto *sb = qobject_cast<SpeedButton *>(o)) {
            sb->setToolTip(ForDisplay(T(tag)));
        } else if (auto *b = qobject_cast<QPushButton *>(o)) {
            b->setText(ForDisplay(T(tag)));
        } else if (auto *r = qobject_cast<QRadioButton *>(o)) {
            r->setText(ForDisplay(T(tag)));
        } else if (auto *c = qobject_cast<QCheckBox *>(o)) {
            c->setText(ForDisplay(T(tag)));
        } else if (auto *grid = qobject_cast<StringGrid *>(o)) {
            // Each column carries its own tag; columns tagged under 1000 keep their title.
            for (int col = 0; col < grid->colCount(); ++col)
                if (grid->column(col).tag >= 1000)
                    grid->setColumnTitle(col, ForDisplay(T(grid->column(col).tag)));
        } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
            // Blocking keeps the clear and the refill from emitting the combo's change signals, so
            // no handler reacts to the emptied box.
            const QSignalBlocker block(combo);
            combo->clear();
            // One item per line; a line break at the end starts no empty
            // item, and an empty text gives none.
            combo->addItems(SplitLines(T(tag)));
            // Item 0 is selected even when another index was current; ApplyLanguage restores the
            // two master-data choices afterwards.
            combo->setCurrentIndex(0);
        } else if (auto *img = qobject_cast<Image *>(o)) {
            img->setToolTip(ForDisplay(T(tag)));
        }
    }
}

void Localisation::ApplyLanguage()
{
    // 1. The HTML introductions of pages 0 to 8.
    for (int n = 0; n <= 8; ++n)
        if (auto *html = m.findChild<HtmlPanel *>(QStringLiteral("IpHtmlPanel%1").arg(n)))
            html->setHtml(T(1000 + 100 * n));
    // 2. Texts by tag: the main window, then the dialogs. The refill selects
    // the first item of every combo box; the two master-data choices keep
    // the user's selection instead, since they are saved with the master data.
    QList<QPair<QComboBox *, int>> kept;
    for (const char *name : {"ComboBox_Stammdaten_Sprache", "ComboBox_Stammdaten_Periode"})
        if (auto *combo = child<QComboBox>(&m, name))
            kept.append({combo, combo->currentIndex()});
    ApplyTextsByTag(&m);
    for (const auto &[combo, index] : kept) {
        const QSignalBlocker block(combo);
        // An index outside the new list, such as 3 when the new text has only two lines, or -1,
        // leaves the refill's selection of item 0.
        if (index >= 0 && index < combo->count())
            combo->setCurrentIndex(index);
    }
    // Dialogs are windows of their own and so are skipped by the main window's pass; each one gets
    // a pass of its own.
    for (QWidget *dialog : m.dialogsInTextOrder())
        ApplyTextsByTag(dialog);
    // 3. Language-dependent contents of the forms.
    SurveyForms &forms = m.forms();
    forms.RefreshNetworkTypeTexts();
    forms.SetDeliveryPreviousYearHints();
    forms.RefreshStorageTypeTexts();
    forms.SetCantonsRowTexts();
    forms.FillDamageCategoryNames();
    // 4. Hints shared with the explanation images of the master-data page.
    auto copyHint = [&](const char *from, std::initializer_list<const char *> to) {
        // This runs after step 2, so the images' tooltips already hold the new language; a missing
        // source leaves its targets unchanged.
        QWidget *source = child<QWidget>(&m, from);
        if (!source)
            return;
        for (const char *name : to)
            if (QWidget *target = child<QWidget>(&m, name))
                target->setToolTip(source->toolTip());
    };
    copyHint("Image_Stammdaten_Sprache", {"Label_Stammdaten_Sprache", "ComboBox_Stammdaten_Sprache"});
    copyHint("Image_Stammdaten_Periode", {"Label_Stammdaten_Periode", "ComboBox_Stammdaten_Periode"});
    copyHint("Image_Stammdaten_Hinweise", {"Label_Stammdaten_HinweiseZELVO", "Memo_Stammdaten_HinweiseZELVO"});
    // 5. Index columns of the damages grid.
    if (auto *grid = child<StringGrid>(&m, "StringGrid_Schaden"))
        for (int k = 0; k <= 5; ++k)
            grid->setColumnTitle(2 * k, QStringLiteral("Index ") + grid->columnTitle(2 * k + 1));
    // 6. Edit labels whose meaning the neighbouring labels carry.
    for (auto [window, name] : {std::pair<QWidget *, const char *>{m.DialogFremdeVersorgungen, "LabeledEdit_FremdeVersorgungen_Ort"},
                                {m.DialogVorgelagerteNetze, "LabeledEdit_VorgelagerteNetze_Ort"},
                                {&m, "LabeledEdit_Stammdaten_Ort"},
                                {&m, "LabeledEdit_Stammdaten_Land"}})
        if (auto *e = child<LabeledEdit>(window, name))
            e->setLabelText(QString());
    // 7. The window title.
    m.setWindowTitle(WindowTitle());
}

QString Localisation::WindowTitle() const
{
    // With the virtual UI the parts are joined by " - "; otherwise nine spaces separate them, also
    // after the product name.
    const QString prefix = m.VirtualUiMode ? QStringLiteral("ZELVO Ovidor - ") : QStringLiteral("ZELVO Ovidor") + QString(9, QLatin1Char(' '));
    const QString separator = m.VirtualUiMode ? QStringLiteral(" - ") : QString(9, QLatin1Char(' '));
    const QString status = m.tables().GetFValue(QStringLiteral("F99010199"), ColAktuell);
    // The survey status F99010199 picks the text: "2" gives 2051, "1" gives 2050, and anything
    // else, empty included, gives 2049.
    const int statusText = status == QLatin1String("2") ? 2051 : (status == QLatin1String("1") ? 2050 : 2049);
    return ForDisplay(prefix + T(2048) + QLatin1Char(' ') + m.SelectedSurveyYear() + separator + T(statusText)
                      + separator + T(2052) + QLatin1Char(' ') + m.tables().GetUValue(QStringLiteral("U01020000")));
}

void Localisation::SwitchTo(int column)
{
    // Row 1 of a language column holds "1" when that language is available; otherwise the language
    // stays and message 2005 is shown in the current one.
    if (m.tables().GetText(1, column) == QLatin1String("1")) {
        m.LanguageIndex = column;
        ApplyLanguage();
    } else {
        m.platform().showMessage(&m, T(2005));
    }
}

void Localisation::SpeedButton_DEClick()
{
    const Qt::KeyboardModifiers mods = m.platform().keyboardModifiers();
    // Ctrl+Shift on the German button selects column 0 without the availability check that
    // SwitchTo makes.
    if (mods.testFlag(Qt::ControlModifier) && mods.testFlag(Qt::ShiftModifier)) {
        m.LanguageIndex = 0;
        ApplyLanguage();
        return;
    }
    SwitchTo(1);
}

void Localisation::SpeedButton_FRClick()
{
    SwitchTo(2);
}

void Localisation::SpeedButton_ITClick()
{
    SwitchTo(3);
}

void Localisation::ImportTextsFromTags(QWidget *form)
{
    if (!form)
        return;
    KeyedTable &texts = m.tables().texte();
    const QList<QObject *> components = ownedComponents(form);
    for (QObject *o : components) {
        const int tag = tagOf(o);
        // This is the same threshold as in ApplyTextsByTag, so only controls it would fill are
        // exported.
        if (tag < 1000)
            continue;
        // Every tagged control starts a row keyed by its tag; the branches below fill its German
        // column, or reuse the row for the first hint or grid column.
        int row = texts.appendRow({QString::number(tag)});
        auto setGerman = [&](const QString &text) { texts.setCell(1, row, ForTable(text)); };
        // Panels and group boxes also export their hint, in a row of its own
        // unless the caption left the first row empty.
        auto withHint = [&](const QString &caption, const QString &hint) {
            setGerman(caption);
            if (hint.isEmpty())
                return;
            if (!texts.cell(1, row).isEmpty())
                row = texts.appendRow();
            // Prefixing "1" turns a four-digit tag into tag + 10000, so 1234 becomes 11234, the
            // hint id that ApplyTextsByTag reads; when the caption was empty, this overwrites the
            // key of the tag's row.
            texts.setCell(0, row, QStringLiteral("1") + QString::number(tag));
            texts.setCell(1, row, ForTable(hint));
        };
        if (auto *p = qobject_cast<Panel *>(o)) {
            withHint(p->caption(), p->toolTip());
        } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
            withHint(g->title(), g->toolTip());
        } else if (auto *l = qobject_cast<QLabel *>(o)) {
            setGerman(l->text());
        } else if (auto *e = qobject_cast<LabeledEdit *>(o)) {
            setGerman(e->labelText());
        } else if (auto *sb = qobject_cast<SpeedButton *>(o)) {
            // This is tested before QAbstractButton, so a speed button exports its tooltip, which
            // is the text ApplyTextsByTag gives it.
            setGerman(sb->toolTip());
        } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            setGerman(b->text());
        } else if (auto *grid = qobject_cast<StringGrid *>(o)) {
            for (int col = 0; col < grid->colCount(); ++col) {
                if (grid->column(col).tag < 1000)
                    continue;
                // The grid's own row is taken by its first tagged column while its German text is
                // still empty; each later column appends a row.
                if (!texts.cell(1, row).isEmpty())
                    row = texts.appendRow();
                texts.setCell(0, row, QString::number(grid->column(col).tag));
                texts.setCell(1, row, ForTable(grid->columnTitle(col)));
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items.append(combo->itemText(i));
            // Items are joined with "|", the table's line break, so the lookup later yields one
            // line per item and the line split in ApplyTextsByTag rebuilds the same list.
            setGerman(items.join(QLatin1Char('|')));
        } else if (auto *img = qobject_cast<Image *>(o)) {
            setGerman(img->toolTip());
        }
    }
}
