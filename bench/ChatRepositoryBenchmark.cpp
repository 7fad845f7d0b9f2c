// SPDX-License-Identifier: GPL-3.0-or-later
// 200 appends to a chat that already holds 1,000 messages, against 200 plain
// atomic writes of the same message bytes in the same run and folder kind.
// Target: the appends take at most 3 times the plain writes: an append costs
// the message's own write and the chat record's touch, never a listing of the
// chat. Both times and the ratio are printed; the exit status is 1 when the
// target is missed. The time of one deletion in that chat is printed as well.
#include "BenchmarkRun.h"
#include "assistant/repository/AssistantRepository.h"
#include "base/AtomicFile.h"
#include "base/Json.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

const int existingMessages = qm::bench::sized(1000, 100);
const int appends = qm::bench::sized(200, 20);

qm::AssistantMessage messageOf(const QUuid& chat, int index)
{
    qm::AssistantMessage message;
    message.conversationID = chat;
    message.text = QStringLiteral("Message %1: a sentence of ordinary chat length to keep the file realistic.")
                       .arg(index);
    return message;
}

} // namespace

int main()
{
    QTemporaryDir home;
    qm::AssistantRepository::Options options;
    options.root = home.filePath(QStringLiteral("assistant/v1"));
    qm::AssistantRepository store(options);
    const qm::AssistantConversation chat = store.createConversation(qm::AssistantConversation());
    for (int i = 0; i < existingMessages; ++i)
        store.appendMessage(messageOf(chat.id, i));

    // A store opened afresh, as after a restart: its first append reads the
    // chat once, and that read is part of the measured time. Appends and plain
    // writes alternate, so that the disk's ups and downs reach both alike.
    qm::AssistantRepository reopened(options);
    const QString plainFolder = home.filePath(QStringLiteral("plain"));
    QDir().mkpath(plainFolder);
    const QByteArray bytes = qm::json::write(messageOf(chat.id, 0).toJson());
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> appendTime{0};
    std::chrono::duration<double> writeTime{0};
    for (int i = 0; i < appends; ++i) {
        const auto appendStart = Clock::now();
        reopened.appendMessage(messageOf(chat.id, existingMessages + i));
        const auto writeStart = Clock::now();
        qm::writeFileAtomically(plainFolder + QStringLiteral("/%1.json").arg(i), bytes, qm::privateFileMode);
        const auto end = Clock::now();
        appendTime += writeStart - appendStart;
        writeTime += end - writeStart;
    }

    // For the record (no target): one deletion, which copies and swaps the
    // whole chat of 1,200 message files.
    const qm::AssistantMessage last = reopened.loadMessages(chat.id).back();
    const auto deleteStart = Clock::now();
    reopened.deleteMessages(chat.id, {last.id});
    const std::chrono::duration<double> deleteTime = Clock::now() - deleteStart;

    const double ratio = appendTime.count() / writeTime.count();
    std::printf("200 appends to a chat of 1000 messages: %.3f s\n", appendTime.count());
    std::printf("200 atomic writes of the same bytes:   %.3f s\n", writeTime.count());
    std::printf("ratio: %.2f (target at most 3)\n", ratio);
    std::printf("one deletion in that chat (copy and swap): %.3f s\n", deleteTime.count());
    return qm::bench::statusOf(ratio <= 3.0);
}
