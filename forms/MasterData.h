#pragma once

#include <QObject>

class TForm_Main;

// Form 1, the master data: the utility's address, contact persons,
// correspondence language and reference period (the U-number table).
class MasterDataForm : public QObject
{
    Q_OBJECT
public:
    explicit MasterDataForm(TForm_Main &main);

    void LoadMasterDataForm();

    void LabeledEdit_Stammdaten_NameGasversorgungChange();
    void ComboBox_Stammdaten_KantonChange();
    void ComboBox_Stammdaten_SpracheChange();
    void ComboBox_Stammdaten_PeriodeChange();
    void CheckBox_Formular1Change(bool checked);
    void BitBtn_SpeichernFormular1Click();

private:
    void showLand(const QString &text, bool editable);

    TForm_Main &m;
};
