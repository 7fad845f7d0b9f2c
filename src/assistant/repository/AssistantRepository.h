// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/AssistantConversation.h"
#include "assistant/AssistantMessage.h"
#include "assistant/AssistantPreparedAttachment.h"
#include "assistant/repository/AssistantRepositoryError.h"
#include "assistant/repository/ChatFileOperations.h"
#include "base/SerialWorkQueue.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

class ResearchOriginalStore;

// Every assistant chat on disk, under "<data folder>/assistant/v1": one
// folder per conversation ("conversations/<UUID>") holding its record
// ("conversation.json"), one file per message ("messages/<sequence>-<UUID>.json")
// and the attachments ("attachments/<UUID>.attachment.json" with their text
// and image files). Folders are 0700, files 0600 and written atomically, JSON
// pretty with sorted keys and whole-second UTC dates. A change that touches
// more than the record is made on a hidden working copy
// (".chat-mutation-<UUID>") swapped in with one atomic exchange, so the live
// folder is always wholly old or wholly new.
//
// The store is the only writer of its folder. Its operations run one at a
// time: `perform` runs one on the store's own serial queue and hands the
// outcome back on the receiver's thread, so the main thread never waits for
// the disk; the blocking forms are for that queue, for callers already off
// the main thread, and for tests. Failures are RepositoryError, ResearchFailure
// or the file system's own errors.
class AssistantRepository {
public:
    using RepositoryError = AssistantRepositoryError;
    // Edits the working copy at the given folder and the record in place.
    using Change = std::function<void(const QString& workingCopy, AssistantConversation& conversation)>;

    struct Options {
        std::optional<QString> root; // none: "<data folder of "assistant">/assistant/v1"
        std::shared_ptr<ChatFileOperations> files; // none: the Linux file steps
        std::function<QDateTime()> now;            // none: the system clock
    };

    explicit AssistantRepository(Options options = {});
    AssistantRepository(const AssistantRepository&) = delete;
    AssistantRepository& operator=(const AssistantRepository&) = delete;

    static QString defaultRoot();
    const QString& root() const { return m_root; }

    // Runs `operation` on the store's queue; `done` gets its result, or the
    // exception it threw, on `receiver`'s thread, unless the receiver is gone.
    template <typename Result>
    void perform(std::function<Result(AssistantRepository&)> operation, QObject* receiver,
                 std::function<void(std::optional<Result>, std::exception_ptr)> done);
    void perform(std::function<void(AssistantRepository&)> operation, QObject* receiver,
                 std::function<void(std::exception_ptr)> done);

    // Conversations. A listing first sweeps working copies left behind and,
    // the first time in this process, the temporaries of writes an earlier
    // process did not finish, and turns answers it left generating into
    // interrupted ones.
    std::vector<AssistantConversation> listConversations();
    AssistantConversation createConversation(const AssistantConversation& conversation);
    void saveConversation(const AssistantConversation& conversation);
    void touchConversation(const QUuid& conversationID, const QDateTime& date);
    void deleteConversation(const QUuid& conversationID);
    void clearConversation(const QUuid& conversationID);
    void mutateConversation(const QUuid& conversationID, const Change& change);
    void sweepMutationLeftovers();
    void sweepInterruptedWrites();
    void recoverInterruptedMessages();

    // Messages, in ascending sequence, then creation time, then file name.
    std::vector<AssistantMessage> loadMessages(const QUuid& conversationID);
    AssistantMessage appendMessage(AssistantMessage message);
    void updateMessage(const AssistantMessage& message);
    void checkpointGeneratingText(const QUuid& conversationID, const QUuid& messageID, const QString& text);
    void deleteMessages(const QUuid& conversationID, const QSet<QUuid>& messageIDs);

    // Attachments. `research` is needed only for one that is also a research source.
    AssistantAttachment importAttachment(AssistantPreparedAttachment prepared, ResearchOriginalStore* research);
    std::optional<QString> imageFileURL(const AssistantAttachment& attachment);
    AssistantAttachmentContext loadAttachment(const QUuid& conversationID, const QUuid& attachmentID);
    std::vector<AssistantAttachmentContext> loadAttachmentRecords(const QUuid& conversationID,
                                                                  const std::vector<QUuid>& attachmentIDs);
    std::vector<AssistantAttachmentContext> loadAttachments(const QUuid& conversationID);
    void deleteAttachment(const QUuid& conversationID, const QUuid& attachmentID);

    QString conversationFolder(const QUuid& conversationID) const;
    QString messageFileURL(const AssistantMessage& message) const;
    QString attachmentRecordURL(const QUuid& conversationID, const QUuid& attachmentID) const;
    // Encodes with the store's settings, writes atomically, 0600.
    void writeJSON(const QJsonObject& record, const QString& path);
    void writeMessageRecord(const AssistantMessage& message);

private:
    QString conversationsFolder() const;
    QString workingCopyPath() const;
    void ensurePrivateDirectory(const QString& path);
    std::vector<AssistantMessage> loadMessagesIn(const QString& messagesFolder);
    std::optional<AssistantConversation> readConversation(const QString& folder);
    void forgetSequences(const QUuid& conversationID);
    void noteSequence(const AssistantMessage& message);
    std::optional<QString> attachmentFileIn(const QString& conversationFolder, const QString& relativePath) const;
    void checkResearchSnapshot(const AssistantPreparedAttachment& prepared) const;
    std::optional<QString> linkResearchSource(AssistantPreparedAttachment& prepared, ResearchOriginalStore& research,
                                              std::unique_lock<std::recursive_mutex>& lock);
    QDateTime now() const;

    QString m_root;
    std::shared_ptr<ChatFileOperations> m_files;
    std::function<QDateTime()> m_now;
    std::chrono::system_clock::time_point m_opened; // when this store was made
    std::recursive_mutex m_mutex;
    bool m_recovered = false;                  // guarded by m_mutex
    std::map<QUuid, qint64> m_highestSequence; // guarded by m_mutex: chats loaded since their last swap
    std::unique_ptr<SerialWorkQueue> m_queue;
};

template <typename Result>
void AssistantRepository::perform(std::function<Result(AssistantRepository&)> operation, QObject* receiver,
                                  std::function<void(std::optional<Result>, std::exception_ptr)> done)
{
    QPointer<QObject> guard(receiver);
    m_queue->post([this, operation = std::move(operation), guard, done = std::move(done)] {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result = operation(*this);
        } catch (...) {
            error = std::current_exception();
        }
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, done, result = std::move(result), error] {
                if (guard)
                    done(result, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace qm
