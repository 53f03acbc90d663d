#!/usr/bin/env python3
"""Writes the demo configuration (Konfiguration_Ovidor.csv), the demo accounts
(utilities.csv) and their survey answers (antworten.csv) into data/demo. The output is deterministic; run it again
after changing a profile below:

    python3 statserver/tools/make_demo_data.py [TARGET_DIR]

The answers follow the client's own checks: large consumers take at least
50 GWh each, lengths are km with one decimal in the pipeline grid and two
decimals in the cantons form, and the canton lengths add up to the pipeline
totals of the same year.
"""

import random
import sys
from pathlib import Path

SURVEY_YEAR = 2025  # "config_aktuell" of Konfiguration_Ovidor.csv

U_NUMBERS = [
    "U01010000", "U01030000", "U01140000", "U01170000", "U01240000", "U01260000", "U01020000",
    "U01050000", "U01060000", "U01070000", "U01080000", "U01090000", "U01100000", "U01110000",
    "U01120000", "U01130000", "U01180000", "U01190000", "U01200000", "U01210000", "U01220000",
    "U01230000", "U01250000", "U01270000", "U01280000", "U01290000", "U01300000",
]

# Canton codes of the cantons form (position in its list).
CANTONS = ["AG", "AI", "AR", "BE", "BL", "BS", "FR", "GE", "GL", "GR", "JU", "LU", "NE", "NW",
           "OW", "SG", "SH", "SO", "SZ", "TG", "TI", "UR", "VD", "VS", "ZG", "ZH", "FL"]

# Must match BauBewKanton/BetrBewKanton of Konfiguration_Ovidor.csv: a "1"
# means the canton has a general permit and the 0-1 bar count is not asked.
BAU_BEW = {"BE": "1", "GE": "1", "TI": "1", "VD": "1", "ZH": "1"}
BETR_BEW = {"BE": "1", "LU": "1", "SG": "1", "ZH": "1"}
NO_FLAG = {"AI", "AR", "OW", "UR", "FL"}  # configured empty


def canton_flag(table, canton):
    if canton in NO_FLAG:
        return ""
    return table.get(canton, "0")


# Pipeline network of a utility of scale 1 (about 300 km), km per
# (column prefix, material 1..9). Connection lines F21/F22, distribution F11/F12,
# all lines above 5 bar F14.
PIPELINE_TEMPLATE = {
    ("F210101", 1): 2.0, ("F210101", 2): 6.5, ("F210101", 5): 48.0, ("F210101", 9): 1.2,
    ("F210201", 2): 1.5, ("F210201", 5): 3.2,
    ("F220101", 2): 1.1, ("F220101", 5): 9.4,
    ("F220201", 5): 0.8,
    ("F110101", 1): 3.0, ("F110101", 2): 12.5, ("F110101", 4): 2.1, ("F110101", 5): 40.2, ("F110101", 9): 0.6,
    ("F110201", 2): 18.4, ("F110201", 3): 9.7, ("F110201", 4): 4.3, ("F110201", 5): 35.6, ("F110201", 6): 1.8,
    ("F110301", 2): 6.2, ("F110301", 3): 3.9,
    ("F120101", 2): 3.3, ("F120101", 5): 14.8,
    ("F120201", 2): 21.5, ("F120201", 5): 17.1, ("F120201", 7): 0.9,
    ("F120301", 2): 11.2,
    ("F140501", 2): 8.6,
}
# Yearly change by material: plastics grow, cast iron is replaced.
MATERIAL_TREND = {1: -0.02, 2: 0.0, 3: -0.01, 4: -0.06, 5: 0.03, 6: 0.02, 7: 0.02, 8: 0.0, 9: -0.05}


def fmt1(v):
    return f"{v:.1f}"


def fmt2(v):
    return f"{v:.2f}"


class Utility:
    def __init__(self, **kw):
        self.__dict__.update(kw)


# --------------------------------------------------------------------------
# The accounts. `years` maps a survey year to the state of that year:
#   "submitted"  every form complete, survey submitted
#   "partial"    master data complete, gas delivery (and the pipeline network
#                of a profile with pipeline_2025) saved in part
#   None         no answers
UTILITIES = [
    Utility(
        id="1000101", password="Neu25gas", developer=False,
        remark="first survey year: no answers for 2024 and 2025",
        master={
            "U01030000": "NEULAND", "U01140000": "M-2025-01", "U01170000": "Netzbetreiber",
            "U01240000": "Willkommen bei der Gasstatistik! Bitte alle Formulare ausfüllen.",
            "U01260000": "2025", "U01020000": "Gasnetz Neuland AG", "U01050000": "Netzbetrieb",
            "U01060000": "Zürcherstrasse 118", "U01070000": "", "U01080000": "8400", "U01090000": "Winterthur",
            "U01180000": "Sabine", "U01100000": "Keller", "U01110000": "052 000 14 20", "U01120000": "079 000 14 21",
            "U01130000": "sabine.keller@gasnetz-neuland.example", "U01200000": "", "U01190000": "",
            "U01210000": "", "U01220000": "", "U01230000": "info@gasnetz-neuland.example",
            "U01250000": "1", "U01270000": "ZH", "U01280000": "1", "U01290000": "www.gasnetz-neuland.example",
            "U01300000": "0",
        },
        years={},
    ),
    Utility(
        id="1000202", password="Seetal24", developer=False,
        remark="answers 2023 and 2024 on every form; 2025 begun (master data complete, gas delivery and pipeline network in part)",
        master={
            "U01030000": "SEETAL", "U01140000": "M-1987-14", "U01170000": "Gasversorger",
            "U01240000": 'Hinweis: Netzlängen bitte gemäss GIS; "Sanierungsverfahren" siehe Wegleitung.',
            "U01260000": "2016", "U01020000": "Energie Seetal AG", "U01050000": "Abteilung Gas und Wärme",
            "U01060000": "Seestrasse 21", "U01070000": "Postfach 44", "U01080000": "5707", "U01090000": "Seengen",
            "U01180000": "Markus", "U01100000": "Brunner", "U01110000": "056 000 31 10", "U01120000": "079 000 31 11",
            "U01130000": "markus.brunner@energie-seetal.example", "U01200000": "Petra", "U01190000": "Gloor",
            "U01210000": "056 000 31 12", "U01220000": "", "U01230000": "gas@energie-seetal.example",
            "U01250000": "1", "U01270000": "AG", "U01280000": "1", "U01290000": "www.energie-seetal.example",
            "U01300000": "0",
        },
        years={2023: "submitted", 2024: "submitted", 2025: "partial"},
        delivery=dict(total=412.35, own=1.20, renewable=6.85, large=131.40, n_large=2, third=38.70, n_third=9,
                      cng=3.95, n_cng=2, transit=88.00, n_users=7432),
        delivery_2025=dict(total=420.50, own=1.30, large=118.20, n_large=2, third=47.10, n_third=11, n_users=7511),
        # Pipeline network saved in part: "nicht bekannt" not yet entered, two
        # lengths far from last year (the connection lines' total deviates).
        pipeline_2025=dict(skip_materials={9}, factors={"F21010105": 1.2, "F11020103": 0.7}),
        co_operated=[("", "Gemeindewerke Boniswil", "5706", "Boniswil", 1, "Betriebsführung seit 2012"),
                     ("1000808", "Wasser und Gas Fahrwangen", "5615", "Fahrwangen", 2, "nur Niederdrucknetz")],
        upstream=[("", "Biogasanlage Seetal", "5707", "Seengen", 3, "Einspeisung Biogas"),
                  ("1000011", "Regionalnetz Aargau Ost", "5000", "Aarau", 1, "")],
        storage=[(2, 1, 10.0, 48000.0, "Seengen, Industriestrasse"), (1, 1, 4.0, 6500.0, "Meisterschwanden")],
        pipeline_scale=1.0,
        cantons={"AG": 0.82, "LU": 0.18},
        damages={(1, 1, 1, 1, 1, 1): 3, (2, 1, 1, 5, 1, 1): 5, (1, 1, 2, 4, 1, 2): 2, (1, 1, 1, 2, 1, 3): 1,
                 (2, 1, 1, 1, 2, 3): 2},
        remarks=("Witterungsbedingt leicht tiefere Abgabe als im Vorjahr.", ""),
        feedback="Die Vorjahreswerte als Hinweis sind sehr hilfreich.",
        submitted={2023: "2024-03-12 10:15", 2024: "2025-03-20 14:02"},
    ),
    Utility(
        id="1000303", password="Thun2025", developer=False,
        remark="survey 2025 already submitted; answers 2023 to 2025 on every form",
        master={
            "U01030000": "THUNGAS", "U01140000": "M-1979-03", "U01170000": "Gasversorger",
            "U01240000": "", "U01260000": "2016", "U01020000": "Gasversorgung Thunersee AG",
            "U01050000": "", "U01060000": "Allmendstrasse 7", "U01070000": "", "U01080000": "3600",
            "U01090000": "Thun", "U01180000": "Thomas", "U01100000": "Zürcher", "U01110000": "033 000 52 40",
            "U01120000": "", "U01130000": "thomas.zuercher@gas-thunersee.example", "U01200000": "Anna",
            "U01190000": "Rüegsegger", "U01210000": "033 000 52 41", "U01220000": "079 000 52 42",
            "U01230000": "statistik@gas-thunersee.example", "U01250000": "1", "U01270000": "BE",
            "U01280000": "2", "U01290000": "www.gas-thunersee.example", "U01300000": "0",
        },
        years={2023: "submitted", 2024: "submitted", 2025: "submitted"},
        delivery=dict(total=268.40, own=0.85, renewable=2.10, large=62.30, n_large=1, third=12.40, n_third=4,
                      cng=1.75, n_cng=1, transit=0.00, n_users=5120),
        co_operated=[("1000919", "Gemeindebetriebe Spiez", "3700", "Spiez", 3, "Hochdruckteil")],
        upstream=[("1000012", "Transportnetz Berner Oberland", "3600", "Thun", 1, "")],
        storage=[(3, 1, 70.0, 125000.0, "Thun, Allmend")],
        pipeline_scale=0.8,
        cantons={"BE": 1.0},
        damages={(1, 1, 1, 4, 1, 2): 1, (2, 1, 1, 5, 2, 1): 4, (1, 2, 2, 2, 3, 4): 1},
        remarks=("", "Keine besonderen Vorkommnisse."),
        feedback="Das Einfügen der Leitungslängen aus der Zwischenablage spart viel Zeit.",
        submitted={2023: "2024-02-28 16:40", 2024: "2025-03-04 11:25", 2025: "2026-03-05 09:41"},
    ),
    Utility(
        id="1000404", password="LacVd024", developer=False,
        remark="French-speaking utility with answers 2023 and 2024",
        master={
            "U01030000": "GAZNV", "U01140000": "M-1991-22", "U01170000": "Gasversorger",
            "U01240000": "Merci de vérifier la répartition par canton.", "U01260000": "2016",
            "U01020000": "Gaz du Nord Vaudois SA", "U01050000": "Service du gaz", "U01060000": "Rue des Moulins 12",
            "U01070000": "Case postale 310", "U01080000": "1400", "U01090000": "Yverdon-les-Bains",
            "U01180000": "Claire", "U01100000": "Favre", "U01110000": "024 000 77 10", "U01120000": "079 000 77 11",
            "U01130000": "claire.favre@gaz-nord-vaudois.example", "U01200000": "Luc", "U01190000": "Bovet",
            "U01210000": "024 000 77 12", "U01220000": "", "U01230000": "statistique@gaz-nord-vaudois.example",
            "U01250000": "2", "U01270000": "VD", "U01280000": "1", "U01290000": "www.gaz-nord-vaudois.example",
            "U01300000": "0",
        },
        years={2023: "submitted", 2024: "submitted"},
        delivery=dict(total=352.75, own=0.95, renewable=4.40, large=104.80, n_large=2, third=21.30, n_third=6,
                      cng=2.60, n_cng=2, transit=41.50, n_users=6210),
        co_operated=[("", "Services industriels de Grandson", "1422", "Grandson", 1, "")],
        upstream=[("1000013", "Réseau régional Romandie", "1000", "Lausanne", 1, ""),
                  ("", "Station de biogaz Orbe", "1350", "Orbe", 3, "Injection de biogaz")],
        storage=[(1, 2, 16.0, 800.0, "Orbe, réserve de secours")],
        pipeline_scale=0.9,
        cantons={"VD": 0.75, "NE": 0.15, "FR": 0.10},
        canton_offset=-0.015,  # the canton lengths are 1.5 % short of the pipeline totals
        damages={(1, 1, 1, 1, 1, 3): 2, (2, 1, 1, 5, 1, 1): 6, (1, 2, 2, 2, 2, 2): 1},
        remarks=("Hiver doux, consommation en baisse.", ""),
        feedback="",
        submitted={2023: "2024-04-02 16:30", 2024: "2025-04-10 08:55"},
    ),
    Utility(
        id="1000505", password="Ceresio4", developer=False,
        remark="Italian-speaking utility with answers 2024; damages form opted out",
        master={
            "U01030000": "AGCER", "U01140000": "M-1995-31", "U01170000": "Gasversorger",
            "U01240000": "", "U01260000": "2016", "U01020000": "Azienda Gas Ceresio SA",
            "U01050000": "Settore gas", "U01060000": "Via Cantonale 40", "U01070000": "Casella postale 12",
            "U01080000": "6900", "U01090000": "Lugano", "U01180000": "Marco", "U01100000": "Bernasconi",
            "U01110000": "091 000 88 20", "U01120000": "079 000 88 21", "U01130000": "marco.bernasconi@gas-ceresio.example",
            "U01200000": "", "U01190000": "", "U01210000": "", "U01220000": "",
            "U01230000": "statistica@gas-ceresio.example", "U01250000": "3", "U01270000": "TI", "U01280000": "1",
            "U01290000": "www.gas-ceresio.example", "U01300000": "0",
        },
        years={2024: "submitted"},
        delivery=dict(total=305.20, own=0.70, renewable=0.00, large=55.40, n_large=1, third=9.80, n_third=3,
                      cng=0.95, n_cng=1, transit=0.00, n_users=8950),
        co_operated=[],
        upstream=[("1000014", "Rete di trasporto Ticino", "6500", "Bellinzona", 1, "")],
        storage=[],
        pipeline_scale=1.1,
        cantons={"TI": 1.0},
        damages=None,  # opted out
        remarks=("Inverno mite.", ""),
        feedback="",
        submitted={2024: "2025-03-28 13:10"},
    ),
    Utility(
        id="1000606", password="Vaduz023", developer=False,
        remark="access ended with survey year 2023 (answers 2022 and 2023): the 2025 login is refused",
        master={
            "U01030000": "GNRHEIN", "U01140000": "M-2001-40", "U01170000": "Netzbetreiber",
            "U01240000": "Zugang per Ende 2023 aufgehoben.", "U01260000": "2016", "U01020000": "Gasnetz Rheintal Anstalt",
            "U01050000": "", "U01060000": "Landstrasse 5", "U01070000": "", "U01080000": "9490", "U01090000": "Vaduz",
            "U01180000": "Stefan", "U01100000": "Frick", "U01110000": "+423 000 20 30", "U01120000": "",
            "U01130000": "stefan.frick@gasnetz-rheintal.example", "U01200000": "", "U01190000": "",
            "U01210000": "", "U01220000": "", "U01230000": "info@gasnetz-rheintal.example",
            "U01250000": "1", "U01270000": "Liechtenstein", "U01280000": "1",
            "U01290000": "www.gasnetz-rheintal.example", "U01300000": "2023",
        },
        years={2022: "submitted", 2023: "submitted"},
        delivery=dict(total=190.60, own=0.50, renewable=1.20, large=0.00, n_large=0, third=5.10, n_third=2,
                      cng=1.10, n_cng=1, transit=12.00, n_users=3100),
        co_operated=[],
        upstream=[("1000015", "Regionalnetz Ostschweiz", "9000", "St. Gallen", 1, "")],
        storage=[(1, 1, 6.0, 3000.0, "Schaan")],
        pipeline_scale=0.5,
        cantons={"FL": 0.85, "SG": 0.15},
        damages={(1, 1, 1, 5, 2, 1): 2},
        remarks=("", ""),
        feedback="",
        submitted={2022: "2023-03-15 09:00", 2023: "2024-03-18 10:45"},
    ),
    Utility(
        id="9990001", password="Entw2026", developer=True,
        remark="developer account (admin mode) with answers 2024",
        master={
            "U01030000": "ZELVOTEST", "U01140000": "M-0000-00", "U01170000": "Test",
            "U01240000": "Testkonto für die Entwicklung.", "U01260000": "2016",
            "U01020000": "ZELVO Testkonto Entwicklung", "U01050000": "Statistik", "U01060000": "Testweg 1",
            "U01070000": "", "U01080000": "8001", "U01090000": "Zürich", "U01180000": "Test",
            "U01100000": "Entwicklung", "U01110000": "044 000 00 00", "U01120000": "",
            "U01130000": "entwicklung@zelvo.example", "U01200000": "", "U01190000": "", "U01210000": "",
            "U01220000": "", "U01230000": "statistik@zelvo.example", "U01250000": "1", "U01270000": "ZH",
            "U01280000": "1", "U01290000": "", "U01300000": "0",
        },
        years={2024: "submitted"},
        delivery=dict(total=206.20, own=0.60, renewable=3.40, large=65.70, n_large=1, third=19.30, n_third=5,
                      cng=2.00, n_cng=1, transit=44.00, n_users=3716),
        co_operated=[("", "Testnetz Nord", "8050", "Zürich", 5, "Testeintrag")],
        upstream=[("1000016", "Testnetz vorgelagert", "8001", "Zürich", 2, "")],
        storage=[(4, 3, 30.0, 1200.0, "Testanlage Wasserstoff")],
        pipeline_scale=0.5,
        cantons={"ZH": 0.6, "ZG": 0.4},
        damages={(1, 2, 3, 2, 1, 5): 1, (2, 1, 1, 5, 1, 1): 2},
        remarks=("", "Testdaten"),
        feedback="",
        submitted={2024: "2025-01-15 12:00"},
    ),
]


def year_factor(u, year, base_year):
    """Gas sales move a few per cent a year (weather)."""
    rnd = random.Random(f"{u.id}-{year}-delivery")
    return 1.0 + (year - base_year) * 0.01 + rnd.uniform(-0.04, 0.04)


def delivery_answers(u, year, base_year):
    d = u.delivery
    f = year_factor(u, year, base_year) if year != base_year else 1.0
    total = round(d["total"] * f, 2)
    large = round(d["large"] * f, 2) if d["n_large"] else 0.0
    if d["n_large"]:
        large = max(large, 50.0 * d["n_large"] + 0.5)
    third = round(min(d["third"] * f, total), 2)
    cng = round(d["cng"] * f, 2)
    users = int(round(d["n_users"] * (1 + (year - base_year) * 0.008)))
    return {
        "F01020401": fmt2(total),
        "F01020402": fmt2(d["own"]),
        "F01020403": fmt2(round(d["renewable"] * f, 2)),
        "F01020501": fmt2(large),
        "F01020502": str(d["n_large"]),
        "F01020503": str(users),
        "F01020504": str(d["n_cng"]),
        "F01020505": fmt2(third),
        "F01020506": str(d["n_third"]),
        "F01020507": fmt2(cng),
        "F01020508": fmt2(round(d["transit"] * f, 2)),
    }


def list_answers(prefix, rows, parts):
    """F0101/F0103/F3101 + row RR + part CC."""
    out = {}
    for r, row in enumerate(rows, start=1):
        for cc, value in parts(row).items():
            if value != "":
                out[f"{prefix}{r:02d}{cc:02d}"] = value
    return out


def network_parts(row):
    ident, name, plz, ort, kind, remark = row
    return {1: name, 2: plz, 3: ort, 4: remark, 5: ident, 6: str(kind)}


def storage_parts(row):
    kind, gas, pressure, volume, place = row
    return {1: str(kind), 2: str(gas), 3: fmt1(pressure), 4: fmt1(volume), 5: place}


def pipeline(u, year, base_year):
    rnd = random.Random(f"{u.id}-{year}-pipeline")
    cells = {}
    for (prefix, material), km in PIPELINE_TEMPLATE.items():
        if prefix == "F140501" and u.pipeline_scale < 0.9:
            continue  # small networks have no lines above 5 bar
        trend = 1.0 + MATERIAL_TREND[material] * (year - base_year)
        value = round(km * u.pipeline_scale * trend * (1 + rnd.uniform(-0.01, 0.01)), 1)
        if value > 0:
            cells[f"{prefix}{material:02d}"] = value
    return cells


def canton_answers(u, year, cells):
    t01 = sum(v for f, v in cells.items() if f[1:4] in ("210", "110"))  # 0-1 bar: A01 + V01
    t15 = sum(v for f, v in cells.items() if f[1:4] in ("220", "120"))  # >1-5 bar: A15 + V15
    factor = 1.0 + getattr(u, "canton_offset", 0.0)
    rnd = random.Random(f"{u.id}-{year}-cantons")
    out = {}
    names = list(u.cantons)
    left01, left15 = round(t01 * factor, 2), round(t15 * factor, 2)
    for i, canton in enumerate(names):
        share = u.cantons[canton]
        if i == len(names) - 1:
            l01, l15 = left01, left15
        else:
            l01, l15 = round(t01 * factor * share, 2), round(t15 * factor * share, 2)
            left01, left15 = round(left01 - l01, 2), round(left15 - l15, 2)
        cc = CANTONS.index(canton) + 1
        base = f"F8301{cc:02d}"
        bau, betr = canton_flag(BAU_BEW, canton), canton_flag(BETR_BEW, canton)
        out[base + "01"] = "1"
        out[base + "02"] = fmt2(l01)
        out[base + "03"] = fmt2(l15)
        if bau:
            out[base + "04"] = bau
        if bau != "1":
            out[base + "05"] = str(rnd.randint(0, 12))
        out[base + "06"] = str(rnd.randint(0, 4))
        out[base + "07"] = str(rnd.randint(0, 6))
        out[base + "08"] = str(rnd.randint(0, 2))
        if betr:
            out[base + "09"] = betr
        if betr != "1":
            out[base + "10"] = str(rnd.randint(0, 8))
        out[base + "11"] = str(rnd.randint(0, 3))
    return out


def damage_answers(u, year, base_year):
    out = {}
    if not u.damages:
        return out
    rnd = random.Random(f"{u.id}-{year}-damages")
    for (line, pressure, diameter, material, escape, cause), count in u.damages.items():
        n = max(0, count + (rnd.randint(-1, 1) if year != base_year else 0))
        if n:
            out[f"F{line + 5}{pressure}0{diameter}0{material}{escape}{cause}"] = str(n)
    return out


def complete_year(u, year, base_year, previous_exists):
    a = {}
    a.update(delivery_answers(u, year, base_year))
    a.update(list_answers("F0101", u.co_operated, network_parts))
    a.update(list_answers("F0103", u.upstream, network_parts))
    a.update(list_answers("F3101", u.storage, storage_parts))
    cells = pipeline(u, year, base_year)
    a.update({f: fmt1(v) for f, v in cells.items()})
    a.update(canton_answers(u, year, cells))
    a.update(damage_answers(u, year, base_year))
    delivery_remark, remark = u.remarks
    flags = {
        "F99010101": "2", "F99010102": "2", "F99010103": "2", "F99010104": "2", "F99010105": "2",
        "F99010106": "2", "F99010107": "2" if u.damages else "3", "F99010199": "2",
        "F99010203": delivery_remark, "F99010211": remark, "F99010212": u.feedback,
        "F99010301": u.submitted[year], "F99010302": "1", "F99010303": "1", "F99010304": "1",
        "F99010305": "1",
    }
    if previous_exists:
        # Lists, storages and cantons stay the same from year to year.
        flags.update({"F99010308": "1", "F99010309": "1", "F99010310": "1"})
    a.update(flags)
    return a


def partial_year(u, base_year):
    d = u.delivery_2025
    answers = {
        "F99010101": "2", "F99010103": "1", "F99010199": "1",
        "F01020401": fmt2(d["total"]), "F01020402": fmt2(d["own"]), "F01020501": fmt2(d["large"]),
        "F01020502": str(d["n_large"]), "F01020503": str(d["n_users"]), "F01020505": fmt2(d["third"]),
        "F01020506": str(d["n_third"]),
    }
    p = getattr(u, "pipeline_2025", None)
    if p:
        for f, v in pipeline(u, SURVEY_YEAR, base_year).items():
            if int(f[-2:]) not in p["skip_materials"]:
                answers[f] = fmt1(round(v * p["factors"].get(f, 1.0), 1))
        answers["F99010105"] = "1"
    return answers


TOLERANCES = {"t01": 10, "t02": 5, "t03": 15, "t04": 25, "t05": 30, "t06": 20, "t07": 25,
              "t08": 10, "t09": 10, "t10": 10, "t11": 20, "t12": 25, "t13": 25, "t14": 15}
GUIDES = ["start", "stammdaten", "netze", "gasabgabe", "gasspeicher", "leitungsnetz", "kantone",
          "schaeden", "einreichen"]


def configuration():
    """The configuration table. {HOST} and {SCHEME} are filled in by the
    server when it serves the table (host and port, http or https)."""
    rows = [
        ("VersionMin", "1300"),
        ("VersionAktuell", "1305"),
        ("config_aktuell", str(SURVEY_YEAR)),
        ("NurAenderungenSpeichern", "1"),
        ("UrlStammdaten", "{HOST}/stammdaten.php?key="),
        ("UrlTexte", "{HOST}/texte.php"),
        ("UrlWerteVorjahr", "{HOST}/werte.php?jahr=config_vorjahr&key="),
        ("UrlWerteAktuell", "{HOST}/werte.php?jahr=config_aktuell&key="),
        ("UrlUploadStammdaten", "{HOST}/upload_stammdaten.php?key="),
        ("UrlUploadWerte", "{HOST}/upload_werte.php?jahr=config_aktuell&key="),
        ("UrlAuswertung", "{SCHEME}://{HOST}/auswertung.php?k="),
    ]
    rows += [(f"UrlWegleitung{i}", f"{{SCHEME}}://{{HOST}}/wegleitung/{i}") for i in range(len(GUIDES))]
    rows += [(f"Toleranz_{k}", str(v)) for k, v in TOLERANCES.items()]
    rows += [(f"BauBewKanton{i:02d}", canton_flag(BAU_BEW, c)) for i, c in enumerate(CANTONS, start=1)]
    rows += [(f"BetrBewKanton{i:02d}", canton_flag(BETR_BEW, c)) for i, c in enumerate(CANTONS, start=1)]
    return rows


def quote(field):
    if ";" in field or '"' in field:
        return '"' + field.replace('"', '""') + '"'
    return field


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "data" / "demo"
    target.mkdir(parents=True, exist_ok=True)

    config = ["id;Wert"] + [f"{quote(k)};{quote(v)}" for k, v in configuration()]
    (target / "Konfiguration_Ovidor.csv").write_text("\r\n".join(config) + "\r\n", encoding="utf-8")

    header = ["bemerkung", "passwort", "entwickler"] + U_NUMBERS
    lines = [
        "# Demo accounts of the stand-in statistics server (written by statserver/tools/make_demo_data.py).",
        "# Format: see README.md in this folder. One account per line; fields separated by \";\",",
        "# a field holding \";\" or a double quote is enclosed in double quotes (inner quotes doubled).",
        ";".join(header),
    ]
    for u in UTILITIES:
        assert len(u.password) == 8 and len(u.id) == 7, u.id
        master = dict(u.master, U01010000=u.id)
        assert set(master) == set(U_NUMBERS), (u.id, set(U_NUMBERS) ^ set(master))
        row = [u.remark, u.password, "1" if u.developer else "0"] + [master[n] for n in U_NUMBERS]
        lines.append(";".join(quote(f) for f in row))
    (target / "utilities.csv").write_text("\n".join(lines) + "\n", encoding="utf-8")

    rows = []
    for u in UTILITIES:
        complete = sorted(y for y, s in u.years.items() if s == "submitted")
        base_year = max(complete) if complete else SURVEY_YEAR
        for year, state in sorted(u.years.items()):
            if state == "submitted":
                answers = complete_year(u, year, base_year, previous_exists=(year - 1) in u.years)
            else:
                answers = partial_year(u, base_year)
            for f, value in sorted(answers.items()):
                if value != "":
                    assert ";" not in value and '"' not in value, (u.id, f)
                    rows.append(f"{year};{u.id};{f};{value}")
    out = ["# Survey answers of the demo accounts (written by statserver/tools/make_demo_data.py).",
           "jahr;benutzernummer;fnummer;antwort"] + rows
    (target / "antworten.csv").write_text("\n".join(out) + "\n", encoding="utf-8")
    print(f"{len(UTILITIES)} accounts, {len(rows)} answers written to {target}")


if __name__ == "__main__":
    main()
