#include "forms/SurveyForms.h"

#include "app/TForm_Main.h"
#include "forms/Delivery.h"
#include "forms/FileDialogs.h"
#include "forms/MasterData.h"
#include "forms/Networks.h"
#include "forms/Pipeline.h"
#include "forms/Storage.h"

SurveyForms::SurveyForms(TForm_Main &main)
    : m(main), m_masterData(std::make_unique<MasterDataForm>(main)), m_networks(std::make_unique<NetworksForm>(main)),
      m_delivery(std::make_unique<DeliveryForm>(main)), m_storage(std::make_unique<StorageForm>(main)),
      m_fileDialogs(std::make_unique<FileDialogs>(main.platform())), m_pipeline(std::make_unique<PipelineForm>(main))
{
}

SurveyForms::~SurveyForms() = default;

void SurveyForms::FillAll()
{
    m_masterData->LoadMasterDataForm();
    m_networks->LoadNetworksForm();
    RefreshNetworkTypeTexts();
    m_delivery->LoadDeliveryForm();
    SetDeliveryPreviousYearHints();
    m_storage->LoadStorageForm();
    RefreshStorageTypeTexts();
    m_pipeline->LoadPipelineGrid();
    SetCantonsRowTexts();
    FillDamageCategoryNames();
}

void SurveyForms::RefreshNetworkTypeTexts()
{
    m_networks->RefreshNetworkTypeTexts();
}

void SurveyForms::SetDeliveryPreviousYearHints()
{
    m_delivery->SetDeliveryPreviousYearHints();
}

void SurveyForms::RefreshStorageTypeTexts()
{
    m_storage->RefreshStorageTypeTexts();
}

void SurveyForms::SetCantonsRowTexts()
{
}

void SurveyForms::FillDamageCategoryNames()
{
}
