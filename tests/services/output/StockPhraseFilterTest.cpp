// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/StockPhraseFilter.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks that normalizedSegmentTexts drops a segment only when a stock line makes up all of it. A
// stock line inside longer speech, a bare "thank you" and a segment of punctuation alone stay, in
// their order and with their surrounding spaces untouched.
TEST(StockPhraseFilter, DropsSegmentsThatAreOnlyAStockLine)
{
    const QString longSpeech = QStringLiteral(
        "We measured the reef for three weeks and, thanks for watching the data closely, found more");
    const QStringList segments{
        QStringLiteral("Thanks for watching!"),
        QStringLiteral(" Hello there. "),
        QStringLiteral("Amara.org"),
        QStringLiteral("?!…"),
        QStringLiteral("Субтитры подготовил редактор."),
        QStringLiteral("thank you"),
        longSpeech,
        QStringLiteral("Subtitles by the Amara.org community"),
        QStringLiteral("ПРОДОЛЖЕНИЕ СЛЕДУЕТ..."),
    };
    EXPECT_EQ(normalizedSegmentTexts(segments),
        (QStringList{QStringLiteral(" Hello there. "), QStringLiteral("?!…"), QStringLiteral("thank you"), longSpeech}));
}

} // namespace
} // namespace qm
