/*
 * Runs form 2: two dialog-edited lists of up to ten networks each. They differ only in their
 * answer prefix, their grid, their dialog and their delete question. NetworkDialogFields lets one
 * set of clear, fill and write callbacks serve both dialogs; ListDialog uses them to move one grid
 * row into and out of a dialog. ListGrid sends the Delete and Enter keys and the double click to
 * the same button handlers. Both lists load from one source column and save through SaveListForm,
 * whose reload also rebuilds the type texts.
 */
#include "forms/Networks.h"

#include "app/TForm_Main.h"
#include "forms/ListDialog.h"
#include "forms/ListGrid.h"
#include "tables/Delimited.h"
#include "tables/NumberRules.h"
#include "windows/Dialogs.h"
#include "windows/widgets/LabeledEdit.h"
#include "windows/widgets/Memo.h"
#include "windows/widgets/SpeedButton.h"
#include "windows/widgets/StringGrid.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// The upper bound of entries per list, used both by the answer layout and by each ListDialog.
constexpr int MaxEntries = 10;

// The controls of either network dialog: both hold the same fields.
struct NetworkDialogFields
{
    LabeledEdit *id;
    LabeledEdit *name;
    LabeledEdit *plz;
    LabeledEdit *ort;
    QComboBox *combo;
    Memo *remark;
};

ListDialog::Fields dialogFields(const NetworkDialogFields &d, const std::function<void()> &typeRule)
{
    ListDialog::Fields f;
    // Resets every field for a new entry; typeRule runs last, so the ID edit's state matches the
    // type now selected.
    f.clear = [d, typeRule] {
        for (LabeledEdit *e : {d.id, d.name, d.plz, d.ort})
            e->clear();
        d.combo->setCurrentIndex(0);
        d.remark->setText(QString());
        typeRule();
    };
    f.fill = [d, typeRule](const QStringList &row) {
        d.id->setText(row.value(NetworksForm::ColId));
        d.name->setText(row.value(NetworksForm::ColName));
        d.plz->setText(row.value(NetworksForm::ColPlz));
        d.ort->setText(row.value(NetworksForm::ColOrt));
        // Code n selects item n-1, so code 2 selects index 1. A code beyond the item count leaves
        // no item selected, which write then treats as unchanged.
        d.combo->setCurrentIndex(ParseInteger(row.value(NetworksForm::ColCode), 1) - 1);
        d.remark->setText(row.value(NetworksForm::ColRemark));
        // The explicit call is needed because setCurrentIndex emits no change signal when the
        // index is already the loaded one. It runs after the ID is set, so a feed-in point clears
        // the ID just filled.
        typeRule();
    };
    // Entries are written by index, so the row must already hold at least seven entries; assigning
    // through operator[] does not grow a QStringList.
    f.write = [d](QStringList &row) {
        row[NetworksForm::ColId] = d.id->text();
        row[NetworksForm::ColName] = d.name->text();
        row[NetworksForm::ColPlz] = d.plz->text();
        row[NetworksForm::ColOrt] = d.ort->text();
        // A code the list does not offer selects nothing and stays as it is.
        if (d.combo->currentIndex() >= 0) {
            row[NetworksForm::ColCode] = QString::number(d.combo->currentIndex() + 1);
            row[NetworksForm::ColType] = d.combo->currentText();
        }
        // Line breaks become spaces, so the remark stays a single-line cell.
        row[NetworksForm::ColRemark] = ReplaceLineBreaks(d.remark->text(), QStringLiteral(" "));
    };
    return f;
}

void setKeyFilters(const NetworkDialogFields &d)
{
    d.id->setKeyPressFilter(IntegerKeyFilter);
    d.plz->setKeyPressFilter(IntegerKeyFilter);
    d.name->setKeyPressFilter(TextKeyFilter);
    d.ort->setKeyPressFilter(TextKeyFilter);
    d.remark->setKeyPressFilter(MemoKeyFilter);
}

} // namespace

ListLayout NetworksForm::Layout(const QString &prefix)
{
    // Seven grid columns. Each pair maps an answer suffix to a grid column, such as "01" to
    // ColName. ColType has no pair, so the type text is not stored with the entry, and
    // RefreshItemTexts rebuilds it from the code.
    return ListLayout{prefix,
                      MaxEntries,
                      7,
                      ColCode,
                      {{QStringLiteral("05"), ColId},
                       {QStringLiteral("01"), ColName},
                       {QStringLiteral("02"), ColPlz},
                       {QStringLiteral("03"), ColOrt},
                       {QStringLiteral("06"), ColCode},
                       {QStringLiteral("04"), ColRemark}}};
}

NetworksForm::NetworksForm(TForm_Main &main)
    : QObject(&main), m(main),
      m_coOperated{m.StringGrid_FremdeVersorgungen, Layout(QStringLiteral("F0101")), ColName, Qt::AscendingOrder},
      m_upstream{m.StringGrid_VorgelagerteNetze, Layout(QStringLiteral("F0103")), ColName, Qt::AscendingOrder}
{
    m_coOperatedGrid = std::make_unique<ListGrid>(
        m, m.StringGrid_FremdeVersorgungen, ListGrid::Options{2, ListGrid::Kind::DialogEdited, 2025});
    m_upstreamGrid = std::make_unique<ListGrid>(
        m, m.StringGrid_VorgelagerteNetze, ListGrid::Options{2, ListGrid::Kind::DialogEdited, 2066});
    // Routing the keys and the double click through the button handlers gives both paths the same
    // checks.
    m_coOperatedGrid->deleteButtonClick = [this] { SpeedButton_FremdeVersorgungen2Click(); };
    m_coOperatedGrid->editButtonClick = [this] { SpeedButton_FremdeVersorgungen3Click(); };
    m_upstreamGrid->deleteButtonClick = [this] { SpeedButton_VorgelagerteNetze2Click(); };
    m_upstreamGrid->editButtonClick = [this] { SpeedButton_VorgelagerteNetze3Click(); };

    TForm_DialogFremdeVersorgungen *fd = m.DialogFremdeVersorgungen;
    const NetworkDialogFields coOperated{fd->LabeledEdit_FremdeVersorgungen_ID,  fd->LabeledEdit_FremdeVersorgungen_Name,
                                         fd->LabeledEdit_FremdeVersorgungen_PLZ, fd->LabeledEdit_FremdeVersorgungen_Ort,
                                         fd->ComboBox_FremdeVersorgungen_Netze,  fd->Memo_FremdeVersorgungen_Bemerkungen};
    setKeyFilters(coOperated);
    // The co-operated dialog gets an empty type rule, so its ID edit stays enabled for every combo
    // item.
    m_coOperatedDialog = new ListDialog(m, *m_coOperatedGrid, fd, fd->BitBtn_OK5, fd->BitBtn_Abbrechen, MaxEntries,
                                        dialogFields(coOperated, [] {}));

    TForm_DialogVorgelagerteNetze *vd = m.DialogVorgelagerteNetze;
    const NetworkDialogFields upstream{vd->LabeledEdit_VorgelagerteNetze_ID,  vd->LabeledEdit_VorgelagerteNetze_Name,
                                       vd->LabeledEdit_VorgelagerteNetze_PLZ, vd->LabeledEdit_VorgelagerteNetze_Ort,
                                       vd->ComboBox_VorgelagerteNetze_Typ,    vd->Memo_VorgelagerteNetze_Bemerkungen};
    setKeyFilters(upstream);
    m_upstreamDialog = new ListDialog(m, *m_upstreamGrid, vd, vd->BitBtn_OK5, vd->BitBtn_Abbrechen, MaxEntries,
                                      dialogFields(upstream, [this] { ComboBox_VorgelagerteNetze_TypChange(); }));
    // This connection covers changes the user makes in the dialog; fill and clear call the rule
    // themselves.
    connect(vd->ComboBox_VorgelagerteNetze_Typ, &QComboBox::currentIndexChanged, this,
            &NetworksForm::ComboBox_VorgelagerteNetze_TypChange);

    connect(m.SpeedButton_FremdeVersorgungen1, &SpeedButton::clicked, this,
            &NetworksForm::SpeedButton_FremdeVersorgungen1Click);
    connect(m.SpeedButton_FremdeVersorgungen2, &SpeedButton::clicked, this,
            &NetworksForm::SpeedButton_FremdeVersorgungen2Click);
    connect(m.SpeedButton_FremdeVersorgungen3, &SpeedButton::clicked, this,
            &NetworksForm::SpeedButton_FremdeVersorgungen3Click);
    connect(m.SpeedButton_VorgelagerteNetze1, &SpeedButton::clicked, this,
            &NetworksForm::SpeedButton_VorgelagerteNetze1Click);
    connect(m.SpeedButton_VorgelagerteNetze2, &SpeedButton::clicked, this,
            &NetworksForm::SpeedButton_VorgelagerteNetze2Click);
    connect(m.SpeedButton_VorgelagerteNetze3, &SpeedButton::clicked, this,
            &NetworksForm::SpeedButton_VorgelagerteNetze3Click);
    connect(m.BitBtn_SpeichernFormular2, &QPushButton::clicked, this, &NetworksForm::BitBtn_SpeichernFormular2Click);
}

NetworksForm::~NetworksForm() = default;

void NetworksForm::LoadNetworksForm()
{
    // Both lists load from the same answer column, found through F99010102; the upstream list
    // loads first.
    const int source = ListSourceColumn(m.tables(), QStringLiteral("F99010102"));
    LoadList(m, m_upstream, source);
    LoadList(m, m_coOperated, source);
}

void NetworksForm::RefreshNetworkTypeTexts()
{
    // Each list takes its type texts from its own dialog's combo, since the two combos may offer
    // different items.
    RefreshItemTexts(m_upstream.grid, ColCode, ColType, m.DialogVorgelagerteNetze->ComboBox_VorgelagerteNetze_Typ);
    RefreshItemTexts(m_coOperated.grid, ColCode, ColType, m.DialogFremdeVersorgungen->ComboBox_FremdeVersorgungen_Netze);
}

void NetworksForm::SpeedButton_FremdeVersorgungen1Click()
{
    m_coOperatedDialog->Add(m.SpeedButton_FremdeVersorgungen1->toolTip());
}

void NetworksForm::SpeedButton_FremdeVersorgungen2Click()
{
    m_coOperatedGrid->DeleteSelectedRow();
}

void NetworksForm::SpeedButton_FremdeVersorgungen3Click()
{
    m_coOperatedDialog->Edit(m.SpeedButton_FremdeVersorgungen3->toolTip());
}

void NetworksForm::SpeedButton_VorgelagerteNetze1Click()
{
    m_upstreamDialog->Add(m.SpeedButton_VorgelagerteNetze1->toolTip());
}

void NetworksForm::SpeedButton_VorgelagerteNetze2Click()
{
    m_upstreamGrid->DeleteSelectedRow();
}

void NetworksForm::SpeedButton_VorgelagerteNetze3Click()
{
    m_upstreamDialog->Edit(m.SpeedButton_VorgelagerteNetze3->toolTip());
}

void NetworksForm::ComboBox_VorgelagerteNetze_TypChange()
{
    // A feed-in point has no operator ID.
    LabeledEdit *id = m.DialogVorgelagerteNetze->LabeledEdit_VorgelagerteNetze_ID;
    // Item 2 is the feed-in point. The ID is cleared before the edit is disabled, so no stale
    // operator ID stays with that type.
    const bool feedInPoint = m.DialogVorgelagerteNetze->ComboBox_VorgelagerteNetze_Typ->currentIndex() == 2;
    if (feedInPoint)
        id->clear();
    id->setEnabled(!feedInPoint);
}

void NetworksForm::BitBtn_SpeichernFormular2Click()
{
    // The unchanged flag is F99010308. The reload refills both grids and then restores the type
    // texts, which the layout does not store.
    SaveListForm(m, 2, {&m_coOperated, &m_upstream}, QStringLiteral("F99010308"), [this] {
        LoadNetworksForm();
        RefreshNetworkTypeTexts();
    });
}
