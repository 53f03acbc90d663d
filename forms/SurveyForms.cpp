/*
 * Owns the objects behind the survey forms and the file dialogs, builds them in member order and
 * runs their fill and text-refresh routines.
 */
#include "forms/SurveyForms.h"

#include "app/TForm_Main.h"
#include "forms/Cantons.h"
#include "forms/Damages.h"
#include "forms/Delivery.h"
#include "forms/FileDialogs.h"
#include "forms/MasterData.h"
#include "forms/Networks.h"
#include "forms/Pipeline.h"
#include "forms/Storage.h"

// Members are built in declaration order. m_pipeline is declared before m_cantons, so the pipeline
// form already exists when CantonsForm receives a reference to it.
SurveyForms::SurveyForms(TForm_Main &main)
    : m(main), m_masterData(std::make_unique<MasterDataForm>(main)), m_networks(std::make_unique<NetworksForm>(main)),
      m_delivery(std::make_unique<DeliveryForm>(main)), m_storage(std::make_unique<StorageForm>(main)),
      m_fileDialogs(std::make_unique<FileDialogs>(main.platform())), m_pipeline(std::make_unique<PipelineForm>(main)),
      m_cantons(std::make_unique<CantonsForm>(main, *m_pipeline)), m_damages(std::make_unique<DamagesForm>(main))
{
}

SurveyForms::~SurveyForms() = default;

// Each load is followed at once by the refresh that fills its text or hint columns, because the
// loads leave those to the refresh routines.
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
    m_cantons->LoadCantonsGrid();
    SetCantonsRowTexts();
    m_damages->LoadDamagesGrid();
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
    m_cantons->SetCantonsRowTexts();
}

void SurveyForms::FillDamageCategoryNames()
{
    m_damages->FillDamageCategoryNames();
}
