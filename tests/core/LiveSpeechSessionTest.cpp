// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/LiveSpeechSession.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The prompt is the chunks' text in order, its spaces made single; once it is
// longer than the bound, it is its end from the first word that starts
// within the bound, never half a word.
TEST(LiveSpeechSessionTest, ThePromptIsTheEndOfTheHeardTextFromAWordsStart)
{
    const qsizetype bound = LiveSpeechSession::promptCharacters;
    const QString atBound = u"alpha "_qs + QString(bound - 6, u'b');
    struct Case {
        const char* name;
        QStringList heard;
        QString prompt;
    };
    const Case cases[] = {
        {"nothing heard", {}, QString()},
        {"blank text adds nothing", {u"  \n "_qs}, QString()},
        {"in order, spaces made single", {u" one  two "_qs, u"three\nfour"_qs}, u"one two three four"_qs},
        {"text of the bound's length stays whole", {atBound}, atBound},
        {"a cut at a word's start keeps that word", {atBound, u"gamma"_qs}, QString(bound - 6, u'b') + u" gamma"_qs},
        {"a cut inside a word drops that word", {atBound, u"gamma delta"_qs}, u"gamma delta"_qs},
        {"one word longer than the bound leaves none", {QString(bound + 1, u'x')}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSpeechSession session;
        for (const QString& text : c.heard)
            session.addHeardText(text);
        EXPECT_EQ(session.prompt(), c.prompt);
    }
}

} // namespace
} // namespace qm
