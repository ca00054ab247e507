#!/usr/bin/python3
# Makes the spreadsheet fixtures of the tests with writers of their own:
# ornek.xlsx with openpyxl (Debian python3-openpyxl), then ornek.ods and
# ornek.xls converted from it by LibreOffice (Debian libreoffice-calc-nogui):
#   /usr/bin/python3 make_fixtures.py
#   soffice --headless --convert-to ods ornek.xlsx
#   soffice --headless --convert-to xls ornek.xlsx
import datetime
import openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Aboneler"
ws.append(["Adı", "Soyadı", "Plaka", "Cep Tel", "Bitiş", "Tutar", "Aktif"])
ws.append(["Şükrü", "Çağlayan", "34 ABC 123", 5321234567, datetime.date(2026, 3, 5), 12.5, True])
ws.append(["İsmail", "Öztürk", " 06 xyz 99 ", "0532 111 22 33", datetime.datetime(2025, 12, 31, 14, 30, 5), -5.25, False])
ws.append(["Ayşe  Nur", None, "35 ığü 7", 0, None, 1234567.891, None])
ws["A6"] = "iki\nsatır"
ws["G6"] = 42
wb.create_sheet("Boşluklu")
s2 = wb["Boşluklu"]
s2["C4"] = "ilk"
s2["D4"] = 1
s2["C7"] = "son"
s2["E7"] = 0.5
wb.save("ornek.xlsx")
