/*
 * Runs form 7, the damages list. The dialog builds a new row from its radio buttons and combo
 * boxes as 1-based codes, and FillDamageCategoryNames then writes each code's name from the
 * dialog's own texts. The opt-out box empties and locks the list and moves the completion box with
 * it. The save stores the counts and the completion value, then runs the upload chain with the
 * progress bar following each step. The list can also be imported from a CSV file and exported to
 * one.
 */
#include "forms/Damages.h"

#include "app/TForm_Main.h"
#include "forms/CsvExchange.h"
#include "forms/FormSupport.h"
#include "forms/ListGrid.h"
#include "forms/rules/DamageExchange.h"
#include "localisation/Localisation.h"
#include "platform/Platform.h"
#include "server/UploadChain.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"
#include "windows/widgets/Tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace DamageList;

namespace {

// The number of this form for the change marks, the completion checks and FinishSave.
constexpr int Form = 7;
// Written in the save and sent in the last step of SaveChain.
const QString CompletionFNumber = QStringLiteral("F99010107");

QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// The code of the checked button among `buttons` ("1" for the first), empty
// when none is checked.
QString checkedCode(std::initializer_list<const QRadioButton *> buttons)
{
    // The first checked button wins, counted from 1; with buttons A and B and B checked, the
    // result is "2".
    int n = 1;
    for (const QRadioButton *b : buttons) {
        if (b->isChecked())
            return QString::number(n);
        ++n;
    }
    return QString();
}

} // namespace

DamagesForm::DamagesForm(TForm_Main &main) : QObject(&main), m(main)
{
    StringGrid *g = m.StringGrid_Schaden;
    m_grid = std::make_unique<ListGrid>(m, g, ListGrid::Options{Form, ListGrid::Kind::InPlace, 2034, Delete, Count - 1});
    g->onKeyPress.attach(this, [this](QChar &key) { StringGrid_SchadenKeyPress(key); });
    g->onSetEditText.attach(this, [this](int, int, const QString &) { StringGrid_SchadenSetEditText(); });

    connect(m.SpeedButton_Schaden1, &SpeedButton::clicked, this, &DamagesForm::SpeedButton_Schaden1Click);
    connect(m.SpeedButton_Schaden2, &SpeedButton::clicked, this, &DamagesForm::SpeedButton_Schaden2Click);
    connect(m.SpeedButton_Schaden3, &SpeedButton::clicked, this, &DamagesForm::SpeedButton_Schaden3Click);
    connect(m.SpeedButton_Schaden4, &SpeedButton::clicked, this, &DamagesForm::SpeedButton_Schaden4Click);
    connect(m.CheckBox_Schaden_optout, &QCheckBox::toggled, this, &DamagesForm::CheckBox_Schaden_optoutChange);
    connect(m.CheckBox_Formular7, &QCheckBox::toggled, this, &DamagesForm::CheckBox_Formular7Change);
    connect(m.BitBtn_SpeichernFormular7, &QPushButton::clicked, this, &DamagesForm::BitBtn_SpeichernFormular7Click);

    TForm_DialogSchaden *d = m.DialogSchaden;
    connect(d->BitBtn_OK1, &QPushButton::clicked, this, &DamagesForm::BitBtn_OK1Click);
    // A change of cause shows that cause's description in the dialog.
    connect(d->ComboBox_Ursache1, &QComboBox::currentIndexChanged, this, &DamagesForm::ComboBox_Ursache1Change);
}

DamagesForm::~DamagesForm() = default;

void DamagesForm::LoadDamagesGrid()
{
    SetGridRows(m.StringGrid_Schaden, ReadDamageRows(m.tables().fnummern()));
}

DamageList::NameLists DamagesForm::NameLists() const
{
    const TForm_DialogSchaden *d = m.DialogSchaden;
    // Six lists. The radio texts are given in button order, so code n names text n - 1, matching
    // the codes that BitBtn_OK1Click writes.
    return {{d->RadioButton_Versorgungsleitung1->text(), d->RadioButton_Anschlussleitung1->text()},
            {d->RadioButton_1bar1->text(), d->RadioButton_1_5bar1->text()},
            {d->RadioButton_DN801->text(), d->RadioButton_DN80_2001->text(), d->RadioButton_DN2001->text()},
            itemsOf(d->ComboBox_Material1),
            itemsOf(d->ComboBox_Gasaustritt1),
            itemsOf(d->ComboBox_Ursache1)};
}

void DamagesForm::FillDamageCategoryNames()
{
    StringGrid *g = m.StringGrid_Schaden;
    ListRows rows = GridRows(g);
    FillNames(rows, NameLists());
    // Only the name column next to each of the six code columns and the Delete column are written
    // back; counts and codes keep what the grid holds.
    for (int i = 0; i < rows.size(); ++i) {
        const int r = g->fixedRows() + i;
        for (int part = 0; part < 6; ++part)
            g->setCell(CodeColumns[part] + 1, r, rows.at(i).at(CodeColumns[part] + 1));
        g->setCell(Delete, r, rows.at(i).at(Delete));
    }
}

void DamagesForm::SpeedButton_Schaden1Click()
{
    TForm_DialogSchaden *d = m.DialogSchaden;
    d->setWindowTitle(m.SpeedButton_Schaden1->toolTip());
    d->showDialog();
}

void DamagesForm::ComboBox_Ursache1Change(int index)
{
    // A negative index means the combo has no current item; the description then keeps its text.
    if (index < 0)
        return;
    QComboBox *causes = m.DialogSchaden->ComboBox_Ursache1;
    // The text id is the combo's tag + index + 1: with index 0 that is the tag + 1.
    m.DialogSchaden->Label_Schaden_Beschreibung->setText(ForDisplay(m.T(tagOf(causes) + index + 1)));
}

void DamagesForm::BitBtn_OK1Click()
{
    TForm_DialogSchaden *d = m.DialogSchaden;
    StringGrid *g = m.StringGrid_Schaden;
    g->setRowCount(g->rowCount() + 1);
    const int r = g->rowCount() - 1;
    // Each new row starts with a count of 1.
    g->setCell(Count, r, QStringLiteral("1"));
    // A group with no checked button gives an empty code.
    g->setCell(LineTypeCode, r, checkedCode({d->RadioButton_Versorgungsleitung1, d->RadioButton_Anschlussleitung1}));
    g->setCell(PressureCode, r, checkedCode({d->RadioButton_1bar1, d->RadioButton_1_5bar1}));
    g->setCell(DiameterCode, r,
               checkedCode({d->RadioButton_DN801, d->RadioButton_DN80_2001, d->RadioButton_DN2001}));
    // The combo codes count from 1; a combo with no current item would give "0".
    g->setCell(MaterialCode, r, QString::number(d->ComboBox_Material1->currentIndex() + 1));
    g->setCell(GasEscapeCode, r, QString::number(d->ComboBox_Gasaustritt1->currentIndex() + 1));
    g->setCell(CauseCode, r, QString::number(d->ComboBox_Ursache1->currentIndex() + 1));
    // This rewrites the names of every row, the new one included.
    FillDamageCategoryNames();
    d->close();
    // The count of the new row is ready for typing.
    g->setCurrentCell(Count, r);
    g->setFocus(Qt::OtherFocusReason);
}

void DamagesForm::SpeedButton_Schaden4Click()
{
    if (m.platform().askQuestion(&m, m.T(2024), m.T(2031), m.T(2021), m.T(2022), BoxIcon::Warning))
        EmptyGrid(m.StringGrid_Schaden);
}

void DamagesForm::StringGrid_SchadenKeyPress(QChar &key)
{
    FormSupport::MarkChanged(m, Form, FormSupport::WhileLoading::Mark);
    IntegerKeyFilter(key);
}

void DamagesForm::StringGrid_SchadenSetEditText()
{
    FormSupport::MarkChanged(m, Form, FormSupport::WhileLoading::Mark);
}

void DamagesForm::EnableList(bool enabled)
{
    m.StringGrid_Schaden->setEnabled(enabled);
    m.SpeedButton_Schaden1->setEnabled(enabled);
    m.SpeedButton_Schaden2->setEnabled(enabled);
    // The export button also stays off in VirtualUiMode.
    m.SpeedButton_Schaden3->setEnabled(enabled && !m.VirtualUiMode);
    m.SpeedButton_Schaden4->setEnabled(enabled);
}

void DamagesForm::CheckBox_Schaden_optoutChange(bool checked)
{
    // 1. The change mark, except while the program fills the page.
    FormSupport::MarkChanged(m, Form);
    // 2. Opting out on the page empties the list after a question.
    if (checked && m.PageControl1->activePageIndex() == Form) {
        // When the answer is no, unticking the box runs this handler again with false, which
        // unmarks the completion and unlocks the list before the outer call goes on.
        if (m.platform().askQuestion(&m, m.T(2019), m.T(2020), m.T(2021), m.T(2022), BoxIcon::Information))
            EmptyGrid(m.StringGrid_Schaden);
        else
            m.CheckBox_Schaden_optout->setChecked(false);
    }
    // 3. Opting out marks the page complete; withdrawing it unmarks it.
    const bool optedOut = m.CheckBox_Schaden_optout->isChecked();
    // This toggle runs CheckBox_Formular7Change too.
    m.CheckBox_Formular7->setChecked(optedOut);
    // 4.
    EnableList(!optedOut);
}

void DamagesForm::CheckBox_Formular7Change(bool checked)
{
    if (!FormSupport::TickedOnOwnPage(m, Form, checked))
        return;
    // A list with rows, or an opted-out page, needs no question. Only an empty list that has not
    // opted out asks 2018, and a no unticks the box.
    if (m.StringGrid_Schaden->dataRowCount() > 0 || m.CheckBox_Schaden_optout->isChecked())
        return;
    if (!m.platform().askQuestion(&m, m.T(2011), m.T(2018), m.T(2013), m.T(2014), BoxIcon::Information))
        m.CheckBox_Formular7->setChecked(false);
}

UploadChain DamagesForm::SaveChain()
{
    QVector<UploadStep> steps;
    // One answers step for each group prefix, then the completion value and F99010199 in a final
    // step.
    for (const QString &prefix : GroupPrefixes())
        steps.append(UploadStep::Answers(prefix));
    steps.append(UploadStep::Answers(QStringList{CompletionFNumber, QStringLiteral("F99010199")}));
    return UploadChain(std::move(steps));
}

void DamagesForm::BitBtn_SpeichernFormular7Click()
{
    SurveyTables &t = m.tables();
    StoreDamageCounts(t.fnummern(), GridRows(m.StringGrid_Schaden));
    FormSupport::MarkSurveyInProgress(m, FormSupport::SubmittedStatus::KeptInAdminMode);
    t.SetFValue(CompletionFNumber,
                CompletionValue(m.CheckBox_Formular7->isChecked(), m.CheckBox_Schaden_optout->isChecked()),
                ColAktuell);

    // The bar on the sending panel follows the steps.
    QProgressBar *bar = m.ProgressBar_Speichern;
    UploadChain chain = SaveChain();
    chain.afterStep([this, bar](int done, int count) {
        // The bar moves in proportion to the steps done: with a maximum of 10 and 3 of 6 steps
        // done, the value is 5.
        bar->setValue(qRound(double(bar->maximum()) * done / count));
        // Events are processed after each step so that the bar repaints while the uploads run.
        m.ProcessPendingEvents();
    });
    const bool ok = chain.runAll(m.server());
    FormSupport::FinishSave(m, Form, ok, [this] {
        EmptyGrid(m.StringGrid_Schaden);
        LoadDamagesGrid();
        FillDamageCategoryNames();
    });
    bar->setValue(10);
}

// The file is read and taken apart before the list changes: a file that
// cannot be read, or that holds no damage row at all, leaves the list as it
// was; otherwise the list becomes what the file gives.
void DamagesForm::SpeedButton_Schaden2Click()
{
    const std::optional<QString> text = CsvExchange::ReadChosenFile(m);
    if (!text)
        return;
    const DamageImport import = ParseDamageCsv(*text);
    // A file with no damage row taken leaves the list untouched, but its report is still shown.
    if (import.report.taken > 0) {
        SetGridRows(m.StringGrid_Schaden, import.rows);
        FillDamageCategoryNames();
        FormSupport::MarkChanged(m, Form, FormSupport::WhileLoading::Mark);
    }
    CsvExchange::ShowImportReport(m, import.report);
}

// The titles and cells of columns 0 to 12 as they stand (the code columns'
// titles "Index " + name, in the current language).
void DamagesForm::SpeedButton_Schaden3Click()
{
    const StringGrid *g = m.StringGrid_Schaden;
    QStringList titles;
    // The columns from 0 through Count are exported; an export failure shows text 2009.
    for (int c = 0; c <= Count; ++c)
        titles.append(g->columnTitle(c));
    CsvExchange::WriteChosenFile(m, WriteDamageCsv(titles, GridRows(g)), 2009);
}
