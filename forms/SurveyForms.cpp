#include "forms/SurveyForms.h"

#include "app/TForm_Main.h"
#include "forms/Delivery.h"
#include "forms/FileDialogs.h"
#include "forms/MasterData.h"
#include "forms/Pipeline.h"

SurveyForms::SurveyForms(TForm_Main &main)
    : m(main), m_masterData(std::make_unique<MasterDataForm>(main)), m_delivery(std::make_unique<DeliveryForm>(main)),
      m_fileDialogs(std::make_unique<FileDialogs>(main.platform())), m_pipeline(std::make_unique<PipelineForm>(main))
{
}

SurveyForms::~SurveyForms() = default;

void SurveyForms::FillAll()
{
    m_masterData->LoadMasterDataForm();
    RefreshNetworkTypeTexts();
    m_delivery->LoadDeliveryForm();
    SetDeliveryPreviousYearHints();
    RefreshStorageTypeTexts();
    m_pipeline->LoadPipelineGrid();
    SetCantonsRowTexts();
    FillDamageCategoryNames();
}

void SurveyForms::RefreshNetworkTypeTexts()
{
}

void SurveyForms::SetDeliveryPreviousYearHints()
{
    m_delivery->SetDeliveryPreviousYearHints();
}

void SurveyForms::RefreshStorageTypeTexts()
{
}

void SurveyForms::SetCantonsRowTexts()
{
}

void SurveyForms::FillDamageCategoryNames()
{
}
