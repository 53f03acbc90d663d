// The shared previous-year rule with the edge variants of the forms, and the
// consistency rules of the gas delivery page.
#include "forms/rules/DeliveryRules.h"
#include "forms/rules/PreviousYearRule.h"

#include <QTest>

// Registering Tint and std::optional<double> as metatypes lets QTest::addColumn and QFETCH store
// these types in the data table's QVariant cells.
Q_DECLARE_METATYPE(Tint)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// none and v() keep the rows short: none is an absent field or cell, and v(x) wraps a present
// number.
const std::optional<double> none = std::nullopt;
std::optional<double> v(double x)
{
    return x;
}
} // namespace

// A data-driven test: Qt fills each table with its _data slot, then runs the matching slot once
// per row under that row's name.
class FormRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void previousYearTint_data();
    void previousYearTint();
    void deliveryRules_data();
    void deliveryRules();
};

// Each row gives an edge variant, the previous and current values, the tolerance in percent and
// the tint expected back. The same inputs give different tints per variant; for example, tolerance
// 0 yields Unchanged for delivery and canton, Input for pipe and Neutral for total.
void FormRulesTest::previousYearTint_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<std::optional<double>>("prev");
    QTest::addColumn<std::optional<double>>("cur");
    QTest::addColumn<int>("tol");
    QTest::addColumn<Tint>("tint");

    // Gas delivery fields.
    QTest::newRow("delivery within 5%") << "delivery" << v(100) << v(105) << 10 << Tint::Match;
    // A rise from 100 to 111 is 11%, above the 10% tolerance, so it is a deviation. The next row,
    // 100 to 110, sits exactly on the limit and still matches, so the limit is inclusive; a fall
    // of 10% is treated the same way.
    QTest::newRow("delivery 11% beyond") << "delivery" << v(100) << v(111) << 10 << Tint::Deviation;
    QTest::newRow("delivery equal to tolerance") << "delivery" << v(100) << v(110) << 10 << Tint::Match;
    QTest::newRow("delivery below by 10%") << "delivery" << v(100) << v(90) << 10 << Tint::Match;
    QTest::newRow("delivery tolerance 0 keeps") << "delivery" << v(100) << v(200) << 0 << Tint::Unchanged;
    // For delivery, a missing value on either side gives Input before any comparison is made.
    QTest::newRow("delivery no previous year") << "delivery" << none << v(5) << 10 << Tint::Input;
    QTest::newRow("delivery empty field") << "delivery" << v(5) << none << 10 << Tint::Input;
    QTest::newRow("delivery both zero") << "delivery" << v(0) << v(0) << 10 << Tint::Match;
    // A rise from 0 has no percentage, so a delivery that leaves a previous 0 upward is a
    // deviation even with a 50% tolerance. The next row shows that a fall from 5 to 0 is still a
    // deviation under 200%.
    QTest::newRow("delivery from zero") << "delivery" << v(0) << v(5) << 50 << Tint::Deviation;
    QTest::newRow("delivery to zero") << "delivery" << v(5) << v(0) << 200 << Tint::Deviation;
    // 3.3 is not exact in binary, so the computed change from 3 lands near, not exactly on, 10%.
    // The row requires it to count as within the tolerance.
    QTest::newRow("delivery decimal tie") << "delivery" << v(3) << v(3.3) << 10 << Tint::Match;
    // Only a value above 0 on the other side of a 0 is a deviation; the rest
    // goes to the tolerance step, which cannot divide by a previous 0.
    QTest::newRow("delivery from zero to negative") << "delivery" << v(0) << v(-5) << 10 << Tint::Unchanged;
    // From -5 to 0 is a change of 5 on a base of 5, so 100%: within 150, beyond 50.
    QTest::newRow("delivery negative to zero, within") << "delivery" << v(-5) << v(0) << 150 << Tint::Match;
    QTest::newRow("delivery negative to zero, beyond") << "delivery" << v(-5) << v(0) << 50 << Tint::Deviation;

    // Pipeline cells (unreadable values count as 0).
    QTest::newRow("pipe missing current") << "pipe" << v(5) << v(0) << 10 << Tint::Missing;
    // Unlike delivery, a pipe cell that moves off a previous 0, or stays at 0, is Input rather
    // than Deviation or Match.
    QTest::newRow("pipe no previous") << "pipe" << v(0) << v(5) << 10 << Tint::Input;
    QTest::newRow("pipe both zero") << "pipe" << v(0) << v(0) << 10 << Tint::Input;
    QTest::newRow("pipe no tolerance") << "pipe" << v(5) << v(50) << 0 << Tint::Input;
    // 10 to 11 is exactly 10% and matches; 10 to 11.5 is 15% and deviates.
    QTest::newRow("pipe equal to tolerance") << "pipe" << v(10) << v(11) << 10 << Tint::Match;
    QTest::newRow("pipe beyond") << "pipe" << v(10) << v(11.5) << 10 << Tint::Deviation;

    // Canton lengths.
    QTest::newRow("canton no previous") << "canton" << none << v(3) << 10 << Tint::Unchanged;
    // A canton length with an empty current cell is Input, while a missing previous value (row
    // above) leaves the tint Unchanged.
    QTest::newRow("canton empty cell") << "canton" << v(3) << none << 10 << Tint::Input;
    QTest::newRow("canton both zero") << "canton" << v(0) << v(0) << 10 << Tint::Match;
    QTest::newRow("canton from zero") << "canton" << v(0) << v(3) << 10 << Tint::Deviation;
    // Unlike delivery, where 0 to -5 is Unchanged, canton lengths treat any move off a previous 0,
    // downward too, as a deviation.
    QTest::newRow("canton from zero to negative") << "canton" << v(0) << v(-3) << 10 << Tint::Deviation;
    QTest::newRow("canton no tolerance") << "canton" << v(3) << v(9) << 0 << Tint::Unchanged;
    QTest::newRow("canton to zero, wide tolerance") << "canton" << v(3) << v(0) << 100 << Tint::Match;

    // Totals (pipeline sums).
    QTest::newRow("total 5%") << "total" << v(100) << v(105) << 10 << Tint::Match;
    QTest::newRow("total 20%") << "total" << v(100) << v(120) << 10 << Tint::Deviation;
    // 200 to 225 is 12.5%, beyond the 10% tolerance.
    QTest::newRow("total 12.5%") << "total" << v(200) << v(225) << 10 << Tint::Deviation;
    // Totals never colour a sum whose previous year is 0 or whose tolerance is 0: both cases give
    // Neutral.
    QTest::newRow("total no previous sum") << "total" << v(0) << v(5) << 10 << Tint::Neutral;
    QTest::newRow("total no tolerance") << "total" << v(100) << v(500) << 0 << Tint::Neutral;
}

void FormRulesTest::previousYearTint()
{
    QFETCH(QString, variant);
    QFETCH(std::optional<double>, prev);
    QFETCH(std::optional<double>, cur);
    QFETCH(int, tol);
    // Any variant string other than the first three names selects the Total edges.
    const PreviousYearEdges &edges = variant == "delivery" ? PreviousYearEdges::Delivery
                                     : variant == "pipe"   ? PreviousYearEdges::PipelineCell
                                     : variant == "canton" ? PreviousYearEdges::CantonLength
                                                           : PreviousYearEdges::Total;
    QTEST(PreviousYearTint(prev, cur, tol, edges), "tint");
}

// Each row holds the page values, the expected message id (0 when every rule passes) and the
// fields the failing rule names. QTEST compares the lists with order, so the field order is part
// of each rule.
void FormRulesTest::deliveryRules_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("ownUse");
    QTest::addColumn<double>("largeEnergy");
    QTest::addColumn<int>("largeCount");
    QTest::addColumn<int>("endUsers");
    QTest::addColumn<double>("otherEnergy");
    QTest::addColumn<int>("otherCount");
    QTest::addColumn<double>("stationEnergy");
    QTest::addColumn<int>("message");
    QTest::addColumn<QStringList>("fields");

    // The reported fields are widget object names, all built from this prefix.
    const QString T = "LabeledEdit_Gasversorgung_";
    QTest::newRow("all consistent") << 500.0 << 2.0 << 120.0 << 2 << 900 << 30.0 << 4 << 1.5 << 0 << QStringList{};
    // 100.5 of large-consumer energy exceeds a total of 100 plus own use 0. The next row passes
    // with own use 1 because 100 + 1 = 101 ≥ 100.5, so rule 2 adds own use to the total.
    QTest::newRow("rule 2: large consumers above total")
        << 100.0 << 0.0 << 100.5 << 2 << 10 << 0.0 << 0 << 0.0 << 2003
        << QStringList{T + "Energieabgabe", T + "Eigenverbrauch", T + "EnergieabgabeGrossbezueger"};
    QTest::newRow("rule 2 passes with own use 1") << 100.0 << 1.0 << 100.5 << 2 << 10 << 0.0 << 0 << 0.0 << 0 << QStringList{};
    QTest::newRow("rule 3: energy without count") << 100.0 << 0.0 << 10.0 << 0 << 10 << 0.0 << 0 << 0.0 << 2060
                                                 << QStringList{T + "AnzahlGrossbezueger", T + "EnergieabgabeGrossbezueger"};
    // These two rows pin the boundary for two large consumers: 100.0 passes and 99.9 fails.
    QTest::newRow("rule 4: 99.9 for two") << 200.0 << 0.0 << 99.9 << 2 << 10 << 0.0 << 0 << 0.0 << 2004
                                          << QStringList{T + "EnergieabgabeGrossbezueger", T + "AnzahlGrossbezueger"};
    QTest::newRow("rule 4: 100 for two passes") << 200.0 << 0.0 << 100.0 << 2 << 10 << 0.0 << 0 << 0.0 << 0 << QStringList{};
    QTest::newRow("rule 5: fewer end users") << 200.0 << 0.0 << 100.0 << 2 << 1 << 0.0 << 0 << 0.0 << 2061
                                             << QStringList{T + "AnzahlEndverbraucher", T + "AnzahlGrossbezueger"};
    // Own use of 10 does not help here: 50.5 exceeds the total of 50 alone, so rule 6 compares
    // against the total without adding own use, unlike rules 2 and 9.
    QTest::newRow("rule 6: other suppliers above total") << 50.0 << 10.0 << 0.0 << 0 << 10 << 50.5 << 1 << 0.0 << 2062
                                                         << QStringList{T + "EnergieabgabeFremdbelieferte", T + "Energieabgabe"};
    QTest::newRow("rule 7: other energy without count") << 50.0 << 0.0 << 0.0 << 0 << 10 << 5.0 << 0 << 0.0 << 2063
                                                        << QStringList{T + "AnzahlFremdbelieferte", T + "EnergieabgabeFremdbelieferte"};
    QTest::newRow("rule 8: fewer end users than others") << 50.0 << 0.0 << 0.0 << 0 << 3 << 5.0 << 4 << 0.0 << 2064
                                                         << QStringList{T + "AnzahlEndverbraucher", T + "AnzahlFremdbelieferte"};
    // 51.5 exceeds the total 50 plus own use 1, which is 51; the next row, at exactly 51, passes.
    QTest::newRow("rule 9: filling stations above total") << 50.0 << 1.0 << 0.0 << 0 << 3 << 0.0 << 0 << 51.5 << 2065
                                                          << QStringList{T + "Energieabgabe", T + "Eigenverbrauch", T + "EnergieabgabeTankstellen"};
    QTest::newRow("rule 9 equality passes") << 50.0 << 1.0 << 0.0 << 0 << 3 << 0.0 << 0 << 51.0 << 0 << QStringList{};
    // This row also breaks rule 3 (energy 100 with count 0), rule 7 and rule 9. Only rule 2's id
    // and fields are expected, so the checks stop at the first rule that fails, in rule order.
    QTest::newRow("first failed rule wins") << 10.0 << 0.0 << 100.0 << 0 << 0 << 20.0 << 0 << 99.0 << 2003
                                            << QStringList{T + "Energieabgabe", T + "Eigenverbrauch", T + "EnergieabgabeGrossbezueger"};
}

void FormRulesTest::deliveryRules()
{
    DeliveryValues v;
    QFETCH(double, total);
    QFETCH(double, ownUse);
    QFETCH(double, largeEnergy);
    QFETCH(int, largeCount);
    QFETCH(int, endUsers);
    QFETCH(double, otherEnergy);
    QFETCH(int, otherCount);
    QFETCH(double, stationEnergy);
    v.total = total;
    v.ownUse = ownUse;
    v.largeEnergy = largeEnergy;
    v.largeCount = largeCount;
    v.endUsers = endUsers;
    v.otherEnergy = otherEnergy;
    v.otherCount = otherCount;
    v.stationEnergy = stationEnergy;
    const DeliveryRuleResult r = CheckDeliveryRules(v);
    QTEST(r.messageId, "message");
    QTEST(r.fields, "fields");
}

// The rules need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(FormRulesTest)
#include "tst_form_rules.moc"
