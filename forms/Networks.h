#pragma once

#include "forms/ListForm.h"

#include <QObject>

#include <memory>

class ListDialog;
class ListGrid;
class TForm_Main;

// Form 2, the networks: the networks the utility operates for other owners
// (co-operated, F0101RRCC) and the networks and feed-in points it is supplied
// from (upstream, F0103RRCC), ten entries each, edited through a dialog each.
class NetworksForm : public QObject
{
    Q_OBJECT
public:
    explicit NetworksForm(TForm_Main &main);
    ~NetworksForm() override;

    void LoadNetworksForm();
    void RefreshNetworkTypeTexts();

    void SpeedButton_FremdeVersorgungen1Click();
    void SpeedButton_FremdeVersorgungen2Click();
    void SpeedButton_FremdeVersorgungen3Click();
    void SpeedButton_VorgelagerteNetze1Click();
    void SpeedButton_VorgelagerteNetze2Click();
    void SpeedButton_VorgelagerteNetze3Click();
    void ComboBox_VorgelagerteNetze_TypChange();
    void BitBtn_SpeichernFormular2Click();

    // The grid columns of both lists.
    enum Column { ColId = 0, ColName = 1, ColPlz = 2, ColOrt = 3, ColCode = 4, ColType = 5, ColRemark = 6 };
    static ListLayout Layout(const QString &prefix);

private:
    TForm_Main &m;
    ListBinding m_coOperated;
    ListBinding m_upstream;
    std::unique_ptr<ListGrid> m_coOperatedGrid;
    std::unique_ptr<ListGrid> m_upstreamGrid;
    ListDialog *m_coOperatedDialog = nullptr;
    ListDialog *m_upstreamDialog = nullptr;
};
