// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentReplyStream.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AgentReplyStream, ShowsOnlyWhatCannotTurnIntoACall)
{
    const struct {
        // The whole reply up to now, not the newest token, so each case stands alone and needs no
        // stream state.
        const char* soFar;
        const char* shown;
    } cases[] = {
        {"The desktop holds", "The desktop holds"},
        {"Paris is large [QM-CIT:a1].", "Paris is large [QM-CIT:a1]."},
        // A call, or the start of one, and what follows it stay hidden.
        {"  {\"tool\":\"list_fo", ""},
        {"I will look. {\"tool\"", "I will look."},
        {"I will look.\n```json\n{\"tool\"", "I will look."},
        {"I will look.\n``", "I will look."},
        {"Saving it. <tool_call>", "Saving it."},
        // The conversation's fences, whole or half written.
        {"<<<ASSISTANT>>>\nThe desktop holds", "The desktop holds"},
        {"<<<ASSIS", ""},
        {"The desktop holds notes.txt.\n<<<END ASS", "The desktop holds notes.txt."},
        // A thought is no answer, finished or not.
        {"<think>plan the reply</think>Paris.", "Paris."},
        {"<think>plan the", ""},
        {" \n ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soFar);
        EXPECT_EQ(AgentReplyStream::shownSoFar(QString::fromUtf8(c.soFar)), QString::fromUtf8(c.shown));
    }
}

TEST(AgentReplyStream, ShowsEachLongerPrefixOnceAndNothingAfterItCloses)
{
    // Declared before the stream, whose callback holds a reference to it, so it is destroyed after
    // the stream.
    QStringList shown;
    AgentReplyStream stream([&](const QString& text) { shown << text; });
    const auto onToken = stream.onToken();
    // "It holds {" and the call start after it both reduce to "It holds", already shown, so six
    // inputs give four callbacks.
    for (const char* soFar : {"It", "It holds", "It holds {", "It holds {\"tool\"", "It holds a", "It holds a.txt"})
        onToken(QString::fromUtf8(soFar));
    stream.close();
    // Longer than the last text shown, so only the close can keep it out of the list.
    onToken(u"It holds a.txt and more"_qs);
    EXPECT_EQ(shown, (QStringList{u"It"_qs, u"It holds"_qs, u"It holds a"_qs, u"It holds a.txt"_qs}));
}

} // namespace
} // namespace qm
