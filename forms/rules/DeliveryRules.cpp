/*
 * Checks the delivery page values against the rules in a fixed order and returns the first rule
 * that fails, with the fields that rule marks. When every rule passes, the result is the default:
 * message 0 and no fields.
 */
#include "forms/rules/DeliveryRules.h"

namespace {

const QString Total = QStringLiteral("LabeledEdit_Gasversorgung_Energieabgabe");
const QString OwnUse = QStringLiteral("LabeledEdit_Gasversorgung_Eigenverbrauch");
const QString LargeEnergy = QStringLiteral("LabeledEdit_Gasversorgung_EnergieabgabeGrossbezueger");
const QString LargeCount = QStringLiteral("LabeledEdit_Gasversorgung_AnzahlGrossbezueger");
const QString EndUsers = QStringLiteral("LabeledEdit_Gasversorgung_AnzahlEndverbraucher");
const QString OtherEnergy = QStringLiteral("LabeledEdit_Gasversorgung_EnergieabgabeFremdbelieferte");
const QString OtherCount = QStringLiteral("LabeledEdit_Gasversorgung_AnzahlFremdbelieferte");
const QString StationEnergy = QStringLiteral("LabeledEdit_Gasversorgung_EnergieabgabeTankstellen");

} // namespace

DeliveryRuleResult CheckDeliveryRules(const DeliveryValues &v)
{
    if (v.largeEnergy > v.total + v.ownUse)
        return {2003, {Total, OwnUse, LargeEnergy}};
    // This rule comes before 2004 so that energy with no large consumers gets its own message.
    // With energy 0 and count 0, the next rule passes too, since 0 is not below 0.
    if (v.largeEnergy > 0 && v.largeCount == 0)
        return {2060, {LargeCount, LargeEnergy}};
    // Each large consumer must account for at least 50 GWh: a count of 3 needs 150, so an energy
    // of 120 fails.
    if (v.largeEnergy < 50.0 * v.largeCount)
        return {2004, {LargeEnergy, LargeCount}};
    if (v.endUsers < v.largeCount)
        return {2061, {EndUsers, LargeCount}};
    if (v.otherEnergy > v.total)
        return {2062, {OtherEnergy, Total}};
    if (v.otherEnergy > 0 && v.otherCount == 0)
        return {2063, {OtherCount, OtherEnergy}};
    if (v.endUsers < v.otherCount)
        return {2064, {EndUsers, OtherCount}};
    if (v.stationEnergy > v.total + v.ownUse)
        return {2065, {Total, OwnUse, StationEnergy}};
    return {};
}
