"""Prints the cells and column widths of a workbook's first sheet, as openpyxl reads them.

One line per cell that holds anything: "cell", row, column and "n:" followed by the number,
"d:" followed by the date (and the time when it has one) or "s:" followed by the text with
backslash, tab, CR and LF written as \\, \t, \r and \n; one line per cell with a number format:
"format", row, column and the format; one line per column with a width: "width", column number
and the width.
"""
import sys

import openpyxl
from openpyxl.utils import column_index_from_string

sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        if cell.is_date:
            day = cell.value
            timed = (day.hour, day.minute, day.second) != (0, 0, 0)
            shown = "d:" + (day.isoformat(sep=" ") if timed else day.date().isoformat())
        elif cell.data_type == "n":
            shown = "n:" + repr(cell.value)
        else:
            shown = "s:" + (str(cell.value).replace("\\", "\\\\").replace("\t", "\\t")
                            .replace("\r", "\\r").replace("\n", "\\n"))
        print("cell", cell.row, cell.column, shown, sep="\t")
        if cell.number_format != "General":
            print("format", cell.row, cell.column, cell.number_format, sep="\t")
for letter, dimension in sheet.column_dimensions.items():
    if dimension.customWidth:
        for column in range(dimension.min or column_index_from_string(letter),
                            (dimension.max or column_index_from_string(letter)) + 1):
            print("width", column, dimension.width, sep="\t")
