// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/prompt/CitationMarkerPresentation.h"

#include <gtest/gtest.h>

using qm::CitationMarkerPresentation::presentCitationMarkers;

namespace {

// Checks how citation markers stored in an answer become two texts: a display text where allowed
// markers turn into bracketed numbers, and a plain text without them. marker() builds the stored
// form, and each row of the table holds one stored text with both expected results.
const QString paris = u"cite_"_qs + QString(64, u'a');
const QString rome = u"cite_"_qs + QString(64, u'b');

QString marker(const QString& id)
{
    return u"[QM-CIT:"_qs + id + u']';
}

struct PresentationCase {
    const char* name;
    QString stored;
    QString display;
    QString plain;
};

} // namespace

TEST(CitationMarkerPresentation, NumbersAllowedMarkersAndDropsTheRest)
{
    // The place in this list gives the number, counted from one, so a text that cites only the
    // second id shows [2] and not [1].
    const QStringList allowed{paris, rome};
    // A removed marker must not leave a gap. Its two surrounding spaces become one, a space before
    // a full stop goes too, and inside a word nothing is added: "fact", marker, "s" gives "facts".
    // A line break before a marker stays.
    const std::vector<PresentationCase> cases{
        {"one marker mid sentence", u"Paris "_qs + marker(paris) + u" is big"_qs, u"Paris [1] is big"_qs,
         u"Paris is big"_qs},
        {"before a full stop", u"Rome is old "_qs + marker(rome) + u"."_qs, u"Rome is old [2]."_qs, u"Rome is old."_qs},
        {"repeated id keeps its number", marker(paris) + u" A. B "_qs + marker(paris) + u'.', u"[1] A. B [1]."_qs,
         u"A. B."_qs},
        {"unknown marker vanishes from both", u"Paris "_qs + marker(u"cite_forged"_qs) + u" is big"_qs,
         u"Paris is big"_qs, u"Paris is big"_qs},
        {"inside a word", u"fact"_qs + marker(u"zz"_qs) + u"s"_qs, u"facts"_qs, u"facts"_qs},
        {"two markers in a row", u"Both "_qs + marker(paris) + marker(rome) + u"."_qs, u"Both [1][2]."_qs,
         u"Both."_qs},
        {"marker opening a line", u"One.\n"_qs + marker(rome) + u" Two."_qs, u"One.\n[2] Two."_qs,
         u"One.\nTwo."_qs},
        {"not a marker stays", u"[qm-cit:x] and [QM-CIT: x]"_qs, u"[qm-cit:x] and [QM-CIT: x]"_qs,
         u"[qm-cit:x] and [QM-CIT: x]"_qs},
        {"no markers", u"Plain text."_qs, u"Plain text."_qs, u"Plain text."_qs},
    };
    for (const PresentationCase& c : cases) {
        const auto presented = presentCitationMarkers(c.stored, allowed);
        EXPECT_EQ(presented.displayText, c.display) << c.name;
        EXPECT_EQ(presented.plainText, c.plain) << c.name;
    }
}

// With an empty list the display text equals the plain text: a marker that is not allowed
// disappears instead of showing its raw id.
TEST(CitationMarkerPresentation, WithoutAllowedIDsNoMarkerIsShown)
{
    const auto presented = presentCitationMarkers(u"Paris "_qs + marker(paris) + u" is big"_qs, {});
    EXPECT_EQ(presented.displayText, u"Paris is big"_qs);
    EXPECT_EQ(presented.plainText, u"Paris is big"_qs);
}
