// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qm {
class PdfPage;
struct PdfRect;
}

// The page operations the PDF reader and research import share: whether a
// text layer is real text, how large a page is rendered for recognition, the
// rendering itself, and the merge of a text layer with recognised text.
namespace qm::DocumentExtractor {

// The most pixels a page is rendered with (at most twice its size in units).
inline constexpr double ocrPixelBudget = 24'000'000.0;

// The words of a text: maximal runs of letters and digits.
QStringList words(const QString& text);

bool looksLikeReadableText(const QString& text);

// The pixel count of a page rectangle rendered for recognition; none for an
// empty, degenerate or unbounded rectangle.
std::optional<std::int64_t> ocrRenderSize(double x, double y, double width, double height);
std::optional<std::int64_t> ocrRenderSize(const PdfRect& rect);

// The page's media box drawn on white at the size ocrRenderSize gives; a null
// image when it cannot be rendered.
QImage renderPageImage(const PdfPage& page);

QStringList pageParagraphs(const QString& text);
QStringList blockParagraphs(const QString& block);
QSet<QString> wordSet(const QString& text);
bool isNearDuplicateParagraph(const QString& a, const QString& b);

// The recognised text, preceded by the paragraphs of the text layer that it
// does not already hold; none when both are empty.
std::optional<QString> mergePageTexts(const QString& textLayer, const QString& recognized);

} // namespace qm::DocumentExtractor
