// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchStatisticsResult.h"

#include <QString>

#include <optional>

namespace qm::ResearchCountReport {

// An exact count as the short Markdown report the user reads: the scope, one
// line per term, the totals, a per-source breakdown, a comparison of two terms
// and the conditions. Labels are in `languageCode` ("en", "ru", "es") when one
// is given, else in the interface language.
QString countReportText(const ResearchStatisticsResult& result, const std::optional<QString>& languageCode = {});

// A text from the user's sources made safe inside the report: on one line, with
// the table bar, brackets and asterisks escaped.
QString markdownCell(const QString& text);

} // namespace qm::ResearchCountReport
