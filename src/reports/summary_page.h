#pragma once
// The post-contest summary as one self-contained HTML page (inline CSS and SVG, no scripts,
// nothing fetched), and as a short text for the terminal.

#include <cstddef>
#include <string>

#include "reports/contest_summary.h"

// The most bytes a page takes, whatever the log holds (at most MaxLogRecords contacts, with
// any dates): the charts cover at most two days, the tables at most one row per contact.
constexpr std::size_t SummaryPageBoundBytes = 2'000'000;

// The page of the contest in memory (station data, contest name) with the summary's figures;
// UTF-8 text.
std::string SummaryPage(const ContestSummary& summary);

// At most 25 lines: the totals and the best rates.
std::string SummaryText(const ContestSummary& summary);
