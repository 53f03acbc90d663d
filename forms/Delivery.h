#pragma once

#include <QObject>
#include <QString>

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

// The eight consistency rules of the gas delivery page, on the values as the
// review reads them (energies in GWh, counts). Returns the message id of the
// first failed rule and the names of the fields it marks red, or 0.
struct DeliveryValues
{
    double total = 0;          // Energieabgabe
    double ownUse = 0;         // Eigenverbrauch
    double largeEnergy = 0;    // EnergieabgabeGrossbezueger
    int largeCount = 0;        // AnzahlGrossbezueger
    int endUsers = 0;          // AnzahlEndverbraucher
    double otherEnergy = 0;    // EnergieabgabeFremdbelieferte
    int otherCount = 0;        // AnzahlFremdbelieferte
    double stationEnergy = 0;  // EnergieabgabeTankstellen
};

struct DeliveryRuleResult
{
    int messageId = 0;
    QStringList fields;
};

DeliveryRuleResult CheckDeliveryRules(const DeliveryValues &v);
