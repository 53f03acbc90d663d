#include "forms/SurveyForms.h"

#include "app/TForm_Main.h"
#include "forms/Delivery.h"
#include "forms/MasterData.h"

SurveyForms::SurveyForms(TForm_Main &main)
    : m(main), m_masterData(std::make_unique<MasterDataForm>(main)), m_delivery(std::make_unique<DeliveryForm>(main))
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
