#!/usr/bin/env python3
"""Writes the workbooks whose first sheet is hidden and whose second is the one shown, one for each
import (run once; the files are committed):

    tests/data/workbook/make_hidden_sheet_fixtures.py [output folder]

The sheets are put into an .xlsx file here; a spreadsheet program (LibreOffice, headless) then saves
each as .xls and again as .xlsx, so that the committed files are what such a program writes.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
from xml.sax.saxutils import escape

# name: (the hidden sheet's rows, the shown sheet's rows). The hidden sheet is last term's.
BOOKS = {
    "hidden-first-basic": (
        [["姓名", "简称"], ["旧表教师", "旧"]],
        [["姓名", "简称"], ["本周教师甲", "甲"], ["本周教师乙", "乙"]],
    ),
    "hidden-first-plans": (
        [["班级", "课程", "教师", "主/副课", "周课时数", "连课", "次数", "指定教室"],
         ["旧表班", "语文", "旧表教师", "主课", 6, 1, 0, ""]],
        [["班级", "课程", "教师", "主/副课", "周课时数", "连课", "次数", "指定教室"],
         ["初一1班", "语文", "本周教师甲", "主课", 6, 2, 1, ""],
         ["", "数学", "本周教师乙", "主课", 5, 1, 0, ""]],
    ),
    "hidden-first-self-study": (
        [["班级", "类型", "课程", "教师", "周课时数", "连课", "次数", "指定教室"],
         ["旧表班", "早读", "语文", "旧表教师", 3, 1, 0, ""]],
        [["班级", "类型", "课程", "教师", "周课时数", "连课", "次数", "指定教室"],
         ["初一1班", "早读", "语文", "本周教师甲", 3, 1, 0, ""],
         ["", "晚自习", "数学", "本周教师乙", 4, 2, 2, ""]],
    ),
}


def master(classes):
    days = ["星期一", "星期二", "星期三", "星期四", "星期五"]
    top = ["星期"]
    periods = ["节次"]
    for day in days:
        top += [day, ""]
        periods += [1, 2]
    rows = [top, periods]
    for name, subject in classes:
        rows.append([name] + [subject] * 10)
    return rows


BOOKS["hidden-first-master"] = (master([("旧表班", "语文")]),
                                master([("初一1班", "数学"), ("初一2班", "英语")]))


def column(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def sheet_xml(rows):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
    for r, row in enumerate(rows, start=1):
        out.append('<row r="%d">' % r)
        for c, value in enumerate(row):
            ref = "%s%d" % (column(c), r)
            if value == "":
                continue
            if isinstance(value, (int, float)):
                out.append('<c r="%s"><v>%s</v></c>' % (ref, value))
            else:
                out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(value)))
        out.append("</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out)


def write_xlsx(path, hidden_rows, shown_rows):
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    parts = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/worksheets/sheet2.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '</Types>',
        "_rels/.rels":
            '<?xml version="1.0" encoding="UTF-8"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel,
        "xl/workbook.xml":
            '<?xml version="1.0" encoding="UTF-8"?>'
            '<workbook xmlns="%s" xmlns:r="%s"><bookViews><workbookView activeTab="1"/></bookViews><sheets>'
            '<sheet name="上学期" sheetId="1" state="hidden" r:id="rId1"/>'
            '<sheet name="本周" sheetId="2" r:id="rId2"/></sheets></workbook>' % (main, rel),
        "xl/_rels/workbook.xml.rels":
            '<?xml version="1.0" encoding="UTF-8"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="%s/worksheet" Target="worksheets/sheet2.xml"/>'
            '</Relationships>' % (rel, rel),
        "xl/worksheets/sheet1.xml": sheet_xml(hidden_rows),
        "xl/worksheets/sheet2.xml": sheet_xml(shown_rows),
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as book:
        for name, text in parts.items():
            book.writestr(name, text)


def convert(source, filter_name, suffix, folder):
    with tempfile.TemporaryDirectory() as out, tempfile.TemporaryDirectory() as profile:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to",
                        "%s:%s" % (suffix, filter_name), "--outdir", out, source], check=True,
                       stdout=subprocess.DEVNULL)
        made = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + "." + suffix)
        shutil.copy(made, os.path.join(folder, os.path.basename(made)))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as work:
        for name, (hidden_rows, shown_rows) in BOOKS.items():
            source = os.path.join(work, name + ".xlsx")
            write_xlsx(source, hidden_rows, shown_rows)
            convert(source, "MS Excel 97", "xls", folder)
            convert(source, "Calc MS Excel 2007 XML", "xlsx", folder)


if __name__ == "__main__":
    main()
