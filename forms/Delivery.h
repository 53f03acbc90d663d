#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class LabeledEdit;
class TForm_Main;

// Form 3, the gas delivery: energies in GWh and customer counts, compared
// with the previous year while the user types, reviewed by eight consistency
// rules when the form is marked complete.
class DeliveryForm : public QObject
{
    Q_OBJECT
public:
    explicit DeliveryForm(TForm_Main &main);

    void LoadDeliveryForm();
    void SetDeliveryPreviousYearHints();
    void CheckDeliveryAgainstPreviousYear(LabeledEdit *edit);

    void LabeledEdit_Gasversorgung_EnergieabgabeChange();
    void CheckBox_Formular3Change(bool checked);
    void BitBtn_SpeichernFormular3Click();

    // The F-number of a field of the page, empty for other edits.
    QString FNumberOf(const LabeledEdit *edit) const;

private:
    bool ReviewConsistency();
    void ReviewPreviousYear();

    TForm_Main &m;
};
