#include "forms/SurveyForms.h"

#include "app/TForm_Main.h"

SurveyForms::SurveyForms(TForm_Main &main) : m(main)
{
}

void SurveyForms::FillAll()
{
}

void SurveyForms::RefreshNetworkTypeTexts()
{
}

void SurveyForms::SetDeliveryPreviousYearHints()
{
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
