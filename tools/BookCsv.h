// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code book as CSV for spreadsheets and scripts: UTF-8, the header row "title,code", one
// entry a record, fields quoted as RFC 4180 quotes them (a field may hold commas, quotes and
// line breaks).

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::tools {

struct CsvEntry {
    std::string title; // UTF-8, as read
    std::string code;
    std::size_t line = 0; // where its record starts, from 1
};

constexpr char kBookCsvHeader[] = "title,code";

// Reads the header and then at most `most` records from `in`; false with "line N: why" when
// the text is no such CSV or holds more records. Memory stays bounded by `most`.
bool ReadBookCsv(std::FILE* in, std::size_t most, std::vector<CsvEntry>& entries, std::string& reason);

// One record of two fields with its line end, quoted where the fields need it.
std::string CsvRecord(std::string_view first, std::string_view second);

} // namespace sorvel::tools
