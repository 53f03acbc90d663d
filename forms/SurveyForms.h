#pragma once

class TForm_Main;

// The seven survey forms: their fill routines, the language-dependent
// refreshes and the handlers of their pages and dialogs.
class SurveyForms
{
public:
    explicit SurveyForms(TForm_Main &main);

    // Fill routines, in the order the login runs them.
    void FillAll();

    void RefreshNetworkTypeTexts();
    void SetDeliveryPreviousYearHints();
    void RefreshStorageTypeTexts();
    void SetCantonsRowTexts();
    void FillDamageCategoryNames();

private:
    TForm_Main &m;
};
