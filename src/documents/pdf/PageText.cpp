// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/pdf/PageText.h"

#include "base/text/Graphemes.h"
#include "documents/MeaningfulCharacterCount.h"
#include "platform/pdf/PdfDocument.h"

#include <QList>

#include <unicode/uchar.h>

#include <cmath>

namespace qm::DocumentExtractor {

namespace {

char32_t firstScalar(QStringView cluster)
{
    if (cluster.size() >= 2 && cluster[0].isHighSurrogate() && cluster[1].isLowSurrogate())
        return QChar::surrogateToUcs4(cluster[0], cluster[1]);
    return cluster.isEmpty() ? 0 : cluster[0].unicode();
}

bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isVisibleScalar(char32_t scalar)
{
    if (u_isUWhiteSpace(UChar32(scalar)))
        return false;
    const int8_t category = u_charType(UChar32(scalar));
    return category != U_CONTROL_CHAR && category != U_FORMAT_CHAR;
}

} // namespace

QStringList words(const QString& text)
{
    QStringList out;
    qsizetype start = 0;
    qsizetype wordStart = -1;
    while (start < text.size()) {
        const qsizetype end = graphemesAfter(text, start, 1);
        const bool inWord = isLetterOrDigitScalar(firstScalar(QStringView(text).mid(start, end - start)));
        if (inWord && wordStart < 0)
            wordStart = start;
        if (!inWord && wordStart >= 0) {
            out.append(text.mid(wordStart, start - wordStart));
            wordStart = -1;
        }
        start = end;
    }
    if (wordStart >= 0)
        out.append(text.mid(wordStart));
    return out;
}

bool looksLikeReadableText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    qsizetype visible = 0;
    qsizetype letters = 0;
    for (const char32_t scalar : QStringView(trimmed).toUcs4()) {
        if (!isVisibleScalar(scalar))
            continue;
        ++visible;
        if (isLetterOrDigitScalar(scalar))
            ++letters;
    }
    if (visible == 0)
        return false;
    const double ratio = double(letters) / double(visible);
    const qsizetype wordCount = words(trimmed).size();
    return (letters >= 24 && wordCount >= 5 && ratio >= 0.55) || (letters >= 80 && ratio >= 0.35);
}

std::optional<std::int64_t> ocrRenderSize(double, double, double width, double height)
{
    const double w = std::abs(width);
    const double h = std::abs(height);
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 1 || h <= 1)
        return std::nullopt;
    const double area = w * h;
    if (!std::isfinite(area) || area <= 0)
        return std::nullopt;
    const double scale = std::min(2.0, std::sqrt(ocrPixelBudget / std::max(area, 1.0)));
    const double pixelsWide = std::ceil(w * scale);
    const double pixelsHigh = std::ceil(h * scale);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(pixelsWide) || !std::isfinite(pixelsHigh) || pixelsWide <= 1 || pixelsHigh <= 1
        || pixelsWide > limit || pixelsHigh > limit)
        return std::nullopt;
    const double product = pixelsWide * pixelsHigh;
    if (!std::isfinite(product) || product <= 0 || product > limit)
        return std::nullopt;
    return std::int64_t(pixelsWide) * std::int64_t(pixelsHigh);
}

std::optional<std::int64_t> ocrRenderSize(const PdfRect& rect)
{
    return ocrRenderSize(rect.x, rect.y, rect.width, rect.height);
}

QImage renderPageImage(const PdfPage& page)
{
    const PdfRect box = page.mediaBox();
    const double w = std::abs(box.width);
    const double h = std::abs(box.height);
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 1 || h <= 1)
        return {};
    const double scale = std::min(2.0, std::sqrt(ocrPixelBudget / std::max(w * h, 1.0)));
    const double pixelsWide = std::ceil(w * scale);
    const double pixelsHigh = std::ceil(h * scale);
    // QImage addresses rows and columns with int.
    if (pixelsWide <= 1 || pixelsHigh <= 1 || pixelsWide > 1'000'000'000 || pixelsHigh > 1'000'000'000)
        return {};
    return page.render(scale, int(pixelsWide), int(pixelsHigh));
}

QStringList blockParagraphs(const QString& block)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= block.size(); ++i) {
        if (i == block.size() || isNewline(block[i])) {
            const QString line = block.mid(start, i - start).trimmed();
            if (!line.isEmpty())
                lines.append(line);
            start = i + 1;
        }
    }
    if (lines.size() > 1) {
        const bool tableOrList = std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
            return line.startsWith(u'|') || line.startsWith(QChar(0x2022));
        });
        if (tableOrList)
            return {lines.join(u'\n')};
    }
    return lines;
}

QStringList pageParagraphs(const QString& text)
{
    QStringList paragraphs;
    for (const QString& block : text.split(QStringLiteral("\n\n")))
        paragraphs.append(blockParagraphs(block));
    return paragraphs;
}

QSet<QString> wordSet(const QString& text)
{
    const QStringList list = words(text.toLower());
    return QSet<QString>(list.cbegin(), list.cend());
}

namespace {

bool nearDuplicateSets(const QSet<QString>& a, const QSet<QString>& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const QSet<QString>& smaller = a.size() <= b.size() ? a : b;
    const QSet<QString>& larger = a.size() <= b.size() ? b : a;
    qsizetype shared = 0;
    for (const QString& word : smaller) {
        if (larger.contains(word))
            ++shared;
    }
    const qsizetype m = smaller.size();
    if (m > 3)
        return double(shared) / double(m) >= 0.82;
    return shared == m;
}

} // namespace

bool isNearDuplicateParagraph(const QString& a, const QString& b)
{
    return nearDuplicateSets(wordSet(a), wordSet(b));
}

std::optional<QString> mergePageTexts(const QString& textLayer, const QString& recognized)
{
    const QString layer = textLayer.trimmed();
    const QString recognition = recognized.trimmed();
    if (recognition.isEmpty())
        return layer.isEmpty() ? std::nullopt : std::optional<QString>(layer);
    if (layer.isEmpty())
        return recognition;
    QList<QSet<QString>> recognizedSets;
    for (const QString& paragraph : pageParagraphs(recognition))
        recognizedSets.append(wordSet(paragraph));
    const QSet<QString> wholeRecognition = wordSet(recognition);
    QStringList kept;
    for (const QString& paragraph : pageParagraphs(layer)) {
        const QSet<QString> words = wordSet(paragraph);
        const bool repeated = std::any_of(recognizedSets.cbegin(), recognizedSets.cend(),
                                          [&words](const QSet<QString>& other) { return nearDuplicateSets(words, other); });
        if (!repeated && !nearDuplicateSets(words, wholeRecognition))
            kept.append(paragraph);
    }
    if (kept.isEmpty())
        return recognition;
    kept.append(recognition);
    return kept.join(QStringLiteral("\n\n"));
}

} // namespace qm::DocumentExtractor
