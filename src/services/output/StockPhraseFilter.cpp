// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/StockPhraseFilter.h"

#include <QRegularExpression>

namespace qm {

namespace {

// Longer texts are real speech that happens to mention a phrase.
constexpr qsizetype containmentLimit = 60;

// Already in normalised form, tried in this order.
const QStringList& stockPhrases()
{
    static const QStringList phrases{
        u"продолжение следует"_qs, u"спасибо за просмотр"_qs, u"спасибо за внимание"_qs,
        u"подписывайтесь на канал"_qs, u"подписывайтесь"_qs, u"ставьте лайки"_qs, u"субтитры сделал"_qs,
        u"субтитры подготовил"_qs, u"субтитры создавал"_qs, u"редактор субтитров"_qs, u"субтитры от"_qs,
        u"субтитры предоставлены"_qs, u"to be continued"_qs, u"thanks for watching"_qs,
        u"thank you for watching"_qs, u"please subscribe"_qs, u"dont forget to subscribe"_qs,
        u"like and subscribe"_qs, u"subtitles by"_qs, u"subscribe to"_qs, u"see you next time"_qs,
        u"amara org"_qs,
    };
    return phrases;
}

// Lower case, every character that is neither a letter, a digit nor a space
// turned into a space, runs of white space made one space, trimmed.
QString normalized(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString result;
    result.reserve(text.size());
    for (const char32_t scalar : text.toLower().toUcs4()) {
        const bool kept = QChar::isLetterOrNumber(scalar) || scalar == U' ';
        result += kept ? QString::fromUcs4(&scalar, 1) : QStringLiteral(" ");
    }
    return result.replace(whiteSpace, QStringLiteral(" ")).trimmed();
}

} // namespace

bool isStockPhraseSegment(const QString& segmentText)
{
    const QString form = normalized(segmentText);
    if (form.isEmpty())
        return false;
    for (const QString& phrase : stockPhrases()) {
        if (form == phrase || (form.size() <= containmentLimit && form.contains(phrase)))
            return true;
    }
    return false;
}

QStringList normalizedSegmentTexts(const QStringList& segmentTexts)
{
    QStringList kept;
    for (const QString& text : segmentTexts) {
        if (!isStockPhraseSegment(text))
            kept.append(text);
    }
    return kept;
}

} // namespace qm
