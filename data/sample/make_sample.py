#!/usr/bin/env python3
"""Writes SAMPLE.PAR and SAMPLE.LOG, a made-up HF contest of about four hours on 80 m and
40 m, for the summary page's example and its browser test. The points stored here do not
matter: the program scores every record again when it loads the log."""
import random
import struct

random.seed(2026)
counties = []
for line in open("../POWIATY.DAT", encoding="ascii"):
    if line[:1] == "[" and "ZNAKISPEC" in line:
        break
    if line[:1].isupper() and line[2:3] == " ":
        counties.append(line[:2])

def lenstr(text, capacity):
    data = text.encode("ascii")[:capacity]
    return bytes([len(data)]) + data + b"\0" * (capacity - len(data))

records = []
calls = []
minute = 15 * 60  # 15:00 UTC on 21 November 2026
serial = 0
while minute < 19 * 60:
    # The rate rises in the first hour and falls in the last.
    hour = minute // 60 - 15
    gap = random.choice([0, 1, 1, 1, 2, 3]) + (2 if hour in (0, 3) else 0)
    minute += gap
    if minute >= 19 * 60:
        break
    band = "80 " if (minute // 40) % 3 != 2 else "40 "
    mode = "C" if (minute // 25) % 2 == 0 else "S"
    if calls and random.random() < 0.04:
        call, exchange = random.choice(calls)  # a duplicate, now and then
    elif random.random() < 0.08:
        call = random.choice(["DL", "OK", "OM", "G", "LY"]) + str(random.randint(1, 9)) + \
            "".join(random.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ") for _ in range(3))
        exchange = str(random.randint(1, 300))
    else:
        call = random.choice(["SP", "SQ", "SO", "SN"]) + str(random.randint(1, 9)) + \
            "".join(random.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ") for _ in range(random.choice([2, 3])))
        exchange = random.choice(counties[: len(counties) * 3 // 4])
    calls.append((call, exchange))
    serial += 1
    report = "599" if mode == "C" else "59 "
    records.append(lenstr("%4d" % serial, 4) + lenstr("211126", 6) +
                   lenstr("%02d%02d" % (minute // 60, minute % 60), 4) + lenstr(band, 3) +
                   lenstr(call, 14) + lenstr(report, 3) + lenstr(report, 3) +
                   lenstr(exchange, 9) + lenstr(mode, 1) + struct.pack("<h", 1))

with open("SAMPLE.LOG", "wb") as log:
    log.write(b"".join(records))
lines = ["SP9TAL", "KZ", "JAN KOWALSKI", "UL. PRZYKLADOWA 1, KRAKOW", "KRAKOW", "KF NADMOR",
         "1016", "KN09AA", "CQ CQ TEST %1 TEST", "%2 %3", "TU %1", "QRZ?", "%1", "?",
         "AGN", "73", "%3", "TEST", "262000", "FALSE"]
with open("SAMPLE.PAR", "wb") as par:
    par.write(b"".join(line.encode("ascii") + b"\r\n" for line in lines))
