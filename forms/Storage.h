#pragma once

#include "forms/ListForm.h"

#include <QObject>

#include <memory>

class ListDialog;
class ListGrid;
class TForm_Main;

// Form 4, the gas storages: up to twenty storages (F3101RRCC) with type,
// gas, pressure, volume and location, edited through a dialog.
class StorageForm : public QObject
{
    Q_OBJECT
public:
    explicit StorageForm(TForm_Main &main);
    ~StorageForm() override;

    void LoadStorageForm();
    void RefreshStorageTypeTexts();

    void SpeedButton_Speicher1Click();
    void SpeedButton_Speicher2Click();
    void SpeedButton_Speicher3Click();
    void BitBtn_SpeichernFormular4Click();

    enum Column {
        ColTypeText = 0,
        ColType = 1,
        ColGasText = 2,
        ColGas = 3,
        ColPressure = 4,
        ColVolume = 5,
        ColRemark = 6
    };
    static ListLayout Layout();

private:
    TForm_Main &m;
    ListBinding m_storages;
    std::unique_ptr<ListGrid> m_grid;
    ListDialog *m_dialog = nullptr;
};
