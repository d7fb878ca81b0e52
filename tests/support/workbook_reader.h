#pragma once

// The first sheet of a workbook as openpyxl reads it (support/read_workbook.py, run by the Python
// the build found with openpyxl): every cell as "n:" and its number, "d:" and its date or "s:"
// and its text (line breaks and tabs written as \r, \n and \t), the number formats of the cells
// that have one, and the column widths.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace quorvel::testing {

struct Workbook {
    std::map<std::pair<int, int>, std::string> cells;    // (row, column), both from 1
    std::map<std::pair<int, int>, std::string> formats;  // (row, column), both from 1
    std::map<int, double> widths;                        // column from 1

    // The cell's kind and content, or "" when it is empty.
    std::string at(int row, int column) const {
        auto it = cells.find({row, column});
        return it == cells.end() ? std::string() : it->second;
    }
    // The cell's number format, or "" for the general one.
    std::string format(int row, int column) const {
        auto it = formats.find({row, column});
        return it == formats.end() ? std::string() : it->second;
    }
    double width(int column) const {
        auto it = widths.find(column);
        return it == widths.end() ? 0.0 : it->second;
    }
};

// Reads the workbook; a reader that cannot run fails the calling test.
inline Workbook ReadWorkbook(const std::filesystem::path& file) {
    Workbook book;
    const std::string python = QUORVEL_OPENPYXL_PYTHON;
    if (python.empty()) {
        ADD_FAILURE() << "no Python with openpyxl was found when the build was configured "
                         "(scripts/setup-deps.sh installs python3-openpyxl)";
        return book;
    }
    const std::string command =
        "'" + python + "' '" QUORVEL_WORKBOOK_READER "' '" + file.string() + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return book;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    if (::pclose(pipe) != 0) {
        ADD_FAILURE() << "the workbook could not be read:\n" << output;
        return book;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, value;
        int index = 0;
        fields >> kind >> index;
        if (kind == "cell" || kind == "format") {
            int column = 0;
            fields >> column;
            fields.ignore(1);
            std::getline(fields, value);
            (kind == "cell" ? book.cells : book.formats)[{index, column}] = value;
        } else if (kind == "width") {
            fields >> book.widths[index];
        }
    }
    return book;
}

}  // namespace quorvel::testing
