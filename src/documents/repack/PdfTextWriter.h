// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::DocumentRepacker {

inline constexpr int maximumPdfPages = 5000;

// The text typeset afresh as a US Letter PDF: 50-point margins, the interface
// font at 11 points, black on white, the text kept as text. Throws Error
// `repackFailed` "PDF generation produced no pages" for an empty text, "PDF
// would exceed 5000 pages" past the page limit (nothing is dropped
// silently), "PDF write to <path> failed" when it cannot be written; an
// earlier output is replaced only by a whole new document.
void writePDF(const QString& text, const QString& output);

// How many pages writePDF makes of `text`.
int pdfPageCount(const QString& text);

} // namespace qm::DocumentRepacker
