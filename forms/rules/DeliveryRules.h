#pragma once

#include <QString>
#include <QStringList>

// The eight consistency rules of the gas delivery page, on the values as the
// review reads them (energies in GWh, counts). Returns the message id of the
// first failed rule and the names of the fields it marks red, or 0.
struct DeliveryValues
{
    double total = 0;          // Energieabgabe
    double ownUse = 0;         // Eigenverbrauch
    double largeEnergy = 0;    // EnergieabgabeGrossbezueger
    int largeCount = 0;        // AnzahlGrossbezueger
    int endUsers = 0;          // AnzahlEndverbraucher
    double otherEnergy = 0;    // EnergieabgabeFremdbelieferte
    int otherCount = 0;        // AnzahlFremdbelieferte
    double stationEnergy = 0;  // EnergieabgabeTankstellen
};

struct DeliveryRuleResult
{
    int messageId = 0;
    QStringList fields;
};

DeliveryRuleResult CheckDeliveryRules(const DeliveryValues &v);
