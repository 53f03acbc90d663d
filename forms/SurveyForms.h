#pragma once

#include <memory>

class TForm_Main;
class MasterDataForm;
class NetworksForm;
class DeliveryForm;
class StorageForm;
class PipelineForm;
class FileDialogs;
class CantonsForm;
class DamagesForm;

// The seven survey forms: their fill routines, the language-dependent
// refreshes and the handlers of their pages and dialogs.
class SurveyForms
{
public:
    explicit SurveyForms(TForm_Main &main);
    ~SurveyForms();

    // The fill routines of every form, in the order the login runs them.
    void FillAll();

    void RefreshNetworkTypeTexts();
    void SetDeliveryPreviousYearHints();
    void RefreshStorageTypeTexts();
    void SetCantonsRowTexts();
    void FillDamageCategoryNames();

    MasterDataForm &masterData() { return *m_masterData; }
    NetworksForm &networks() { return *m_networks; }
    DeliveryForm &delivery() { return *m_delivery; }
    StorageForm &storage() { return *m_storage; }
    PipelineForm &pipeline() { return *m_pipeline; }
    FileDialogs &fileDialogs() { return *m_fileDialogs; }
    CantonsForm &cantons() { return *m_cantons; }
    DamagesForm &damages() { return *m_damages; }

private:
    TForm_Main &m;
    std::unique_ptr<MasterDataForm> m_masterData;
    std::unique_ptr<NetworksForm> m_networks;
    std::unique_ptr<DeliveryForm> m_delivery;
    std::unique_ptr<StorageForm> m_storage;
    std::unique_ptr<FileDialogs> m_fileDialogs;
    std::unique_ptr<PipelineForm> m_pipeline;
    std::unique_ptr<CantonsForm> m_cantons;
    std::unique_ptr<DamagesForm> m_damages;
};
