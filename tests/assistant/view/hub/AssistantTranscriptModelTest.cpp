// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantTranscriptModel.h"
#include "assistant/view/messages/AssistantMessageRowModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace qm::test {
namespace {

std::vector<AssistantMessage> chatOf(int count)
{
    std::vector<AssistantMessage> messages;
    for (int i = 0; i < count; ++i) {
        AssistantMessage message;
        message.role = i % 2 == 0 ? AssistantMessageRole::user : AssistantMessageRole::assistant;
        message.text = QStringLiteral("Message %1").arg(i + 1);
        messages.push_back(message);
    }
    return messages;
}

// A reset of the rows (the window moved on as the chat grew past it, or a
// message went) keeps the presentation of each message still shown, so its
// open citation inspector and research cards stay as they were; a message
// no longer shown lets its presentation go.
TEST(AssistantTranscriptModelTest, AResetKeepsThePresentationsOfTheMessagesStillShown)
{
    std::vector<AssistantMessage> messages = chatOf(4);
    AssistantTranscriptModel transcript;
    transcript.setMessages(messages, 3);
    QPointer<AssistantMessageRowModel> leaving = transcript.rowModel(messages[1].id);
    AssistantMessageRowModel* third = transcript.rowModel(messages[2].id);
    QPointer<AssistantMessageRowModel> removed = transcript.rowModel(messages[3].id);
    ASSERT_TRUE(leaving && third && removed);

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"the window moves on", [&] { messages.push_back(chatOf(5).back()); }},
        {"a message goes, another changes", [&] {
             messages.erase(messages.begin() + 3);
             messages[2].text = QStringLiteral("Edited");
         }},
    };
    for (const Step& step : steps) {
        QSignalSpy resets(&transcript, &QAbstractItemModel::modelReset);
        step.change();
        transcript.setMessages(messages, 3);
        ASSERT_EQ(resets.count(), 1) << step.name;
        ASSERT_EQ(transcript.rowCount(), 3) << step.name;
        EXPECT_EQ(transcript.rowModel(messages[2].id), third) << step.name;
        for (int row = 0; row < transcript.rowCount(); ++row) {
            auto* shown = transcript.index(row).data(AssistantTranscriptModel::RowRole).value<AssistantMessageRowModel*>();
            ASSERT_NE(shown, nullptr) << step.name;
            EXPECT_EQ(shown->messageID(), transcript.index(row).data(AssistantTranscriptModel::IdRole).toString());
        }
    }
    EXPECT_EQ(third->plainText(), QStringLiteral("Edited"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(leaving.isNull());
    EXPECT_TRUE(removed.isNull());
}

} // namespace
} // namespace qm::test
