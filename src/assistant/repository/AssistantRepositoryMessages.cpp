// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/repository/AssistantRepository.h"

#include "base/BoundedRead.h"
#include "base/Json.h"
#include "research/ResearchCoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <tuple>

namespace qm {

namespace {

// Stores a chat's messages as one JSON file each in the conversation's messages folder. Loading
// decodes the files, settles duplicate ids and sorts the rest, and also records the highest
// sequence number, from which appends take the next one. Updates, checkpoints and deletions begin
// with a fresh load and act on what it finds. These operations call loadMessages while already
// holding the repository mutex, so that mutex has to let the same thread lock it again.
struct LoadedMessage {
    AssistantMessage message;
    // The name within the folder, which settles ties between equal times and equal sort keys.
    QString name;
    qint64 modifiedNanoseconds = 0;
};

qint64 modifiedNanoseconds(const QString& path)
{
    // lstat looks at the entry itself, so a link is never followed to its target's time. A file
    // that cannot be examined gets 0 and loses to a duplicate with a later time.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The cast comes before the multiplication so that it runs in 64 bits: 2 s and 5 ns give
    // 2'000'000'005.
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// One id found in two files (an update whose old file could not be removed):
// the file written last holds the message.
std::vector<LoadedMessage> withoutDuplicateIDs(std::vector<LoadedMessage> loaded)
{
    // Maps each id to the index of its best file so far. If index 0 has time 50 and index 1 has
    // the same id with time 90, the entry moves to 1.
    std::map<QUuid, std::size_t> newest;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const auto [found, inserted] = newest.emplace(loaded[i].message.id, i);
        if (inserted)
            continue;
        const LoadedMessage& kept = loaded[found->second];
        // Equal times fall back to the greater file name, so the winner does not depend on the
        // order of the list.
        if (std::tie(loaded[i].modifiedNanoseconds, loaded[i].name) > std::tie(kept.modifiedNanoseconds, kept.name))
            found->second = i;
    }
    std::vector<LoadedMessage> out;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        // The second pass keeps the input order. Moving is fine here because each id is read
        // before its own entry is moved, and no earlier entry is looked at again.
        if (newest.at(loaded[i].message.id) == i)
            out.push_back(std::move(loaded[i]));
    }
    return out;
}

} // namespace

QString AssistantRepository::messageFileURL(const AssistantMessage& message) const
{
    // The number is padded to twelve digits, so 42 becomes "000000000042-" and names sort by
    // sequence. The path depends on the sequence as well as the id: a message given a new number
    // gets a new file.
    return conversationFolder(message.conversationID) + QStringLiteral("/messages/")
           + QString::asprintf("%012lld", static_cast<long long>(message.sequence)) + QLatin1Char('-')
           + researchcoding::uuidText(message.id) + QStringLiteral(".json");
}

std::vector<AssistantMessage> AssistantRepository::loadMessagesIn(const QString& messagesFolder)
{
    QDir dir(messagesFolder);
    std::vector<LoadedMessage> loaded;
    const QStringList names = dir.entryList(QDir::Files | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(".json")))
            continue;
        const QString path = messagesFolder + QLatin1Char('/') + name;
        const auto bytes = readRegularFile(path, storedFileLimit, FinalLink::refuse);
        if (!bytes)
            continue;
        try {
            loaded.push_back({AssistantMessage::fromJson(json::parseObject(*bytes)), name, modifiedNanoseconds(path)});
        } catch (const json::JsonError&) {
            // A file that does not decode is skipped and left as it is.
        }
    }
    // Has to run while the entries still carry their name and time, as the returned messages have
    // neither.
    loaded = withoutDuplicateIDs(std::move(loaded));
    // Ties of sequence and creation time break by file name: the folder's
    // own order is arbitrary here.
    std::sort(loaded.begin(), loaded.end(), [](const LoadedMessage& a, const LoadedMessage& b) {
        return std::tie(a.message.sequence, a.message.createdAt, a.name)
               < std::tie(b.message.sequence, b.message.createdAt, b.name);
    });
    std::vector<AssistantMessage> out;
    for (LoadedMessage& entry : loaded)
        out.push_back(std::move(entry.message));
    return out;
}

std::vector<AssistantMessage> AssistantRepository::loadMessages(const QUuid& conversationID)
{
    std::lock_guard lock(m_mutex);
    const QString folder = conversationFolder(conversationID);
    struct stat info {};
    // Checked before the messages folder is prepared, so that loading an unknown chat fails
    // instead of going on. A link in the folder's place counts as not found too.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw RepositoryError(RepositoryError::Case::conversationNotFound);
    ensurePrivateDirectory(folder + QStringLiteral("/messages"));
    std::vector<AssistantMessage> messages = loadMessagesIn(folder + QStringLiteral("/messages"));
    // Starting at 0 gives the first message of an empty chat the number 1.
    qint64 highest = 0;
    for (const AssistantMessage& message : messages)
        highest = std::max(highest, message.sequence);
    // Overwrites the known value, even with a lower one. With 1, 2 and 3 stored, a load after 3
    // was deleted records 2, and the next append takes 3 again.
    m_highestSequence[conversationID] = highest;
    return messages;
}

// A sequence of 1 or more is kept as given; anything lower asks for the next free number. The
// caller needs the returned copy to learn which number was given.
AssistantMessage AssistantRepository::appendMessage(AssistantMessage message)
{
    std::lock_guard lock(m_mutex);
    struct stat info {};
    const QString folder = conversationFolder(message.conversationID);
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw RepositoryError(RepositoryError::Case::conversationNotFound);
    if (message.sequence < 1) {
        // The store is the only writer: after a chat's first load its highest
        // number is known, and an append costs no listing.
        if (!m_highestSequence.contains(message.conversationID))
            loadMessages(message.conversationID);
        // at() relies on the load above having made an entry, which it does even for an empty
        // chat. Stored numbers 1, 2 and 5 give 6: gaps are not filled.
        message.sequence = m_highestSequence.at(message.conversationID) + 1;
    }
    // The write comes before the number is noted, so a write that throws does not use the number
    // up.
    writeMessageRecord(message);
    noteSequence(message);
    touchConversation(message.conversationID, message.createdAt);
    return message;
}

void AssistantRepository::updateMessage(const AssistantMessage& message)
{
    std::lock_guard lock(m_mutex);
    const std::vector<AssistantMessage> messages = loadMessages(message.conversationID);
    const auto stored = std::find_if(messages.begin(), messages.end(),
                                     [&](const AssistantMessage& m) { return m.id == message.id; });
    // An id that is not stored is ignored: an update never brings a deleted message back.
    if (stored == messages.end())
        return;
    // The new file first: a failed write keeps the old message, and a failed
    // removal leaves two files that the next load reads as one.
    writeMessageRecord(message);
    noteSequence(message);
    // With an unchanged sequence both messages share one path, and removing it would delete the
    // file just written. Only a change, say from 7 to 9, leaves an old file behind.
    if (stored->sequence != message.sequence)
        QFile::remove(messageFileURL(*stored));
    touchConversation(message.conversationID, now());
}

void AssistantRepository::checkpointGeneratingText(const QUuid& conversationID, const QUuid& messageID,
                                                   const QString& text)
{
    std::lock_guard lock(m_mutex);
    const std::vector<AssistantMessage> messages = loadMessages(conversationID);
    const auto stored =
        std::find_if(messages.begin(), messages.end(), [&](const AssistantMessage& m) { return m.id == messageID; });
    // Only a message still being generated takes a checkpoint, so one that arrives late cannot
    // overwrite a finished answer.
    if (stored == messages.end() || stored->status != AssistantMessageStatus::generating)
        return;
    // Starts from the stored message, so just the text changes. The sequence stays the same, and
    // the write lands on the same file.
    AssistantMessage message = *stored;
    message.text = text;
    writeMessageRecord(message);
    touchConversation(conversationID, now());
}

void AssistantRepository::deleteMessages(const QUuid& conversationID, const QSet<QUuid>& messageIDs)
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    // Only file names are collected, because the removal below happens in a working copy with a
    // different parent folder. Ids that are not stored are passed over.
    for (const AssistantMessage& message : loadMessages(conversationID)) {
        if (messageIDs.contains(message.id))
            names.append(QFileInfo(messageFileURL(message)).fileName());
    }
    if (names.isEmpty())
        return;
    mutateConversation(conversationID, [&](const QString& workingCopy, AssistantConversation& conversation) {
        // A file that cannot be removed ends the change with an exception, before the
        // conversation's time is updated.
        for (const QString& name : names) {
            const QString path = workingCopy + QStringLiteral("/messages/") + name;
            if (!QFile::remove(path))
                throw std::system_error(ENOENT, std::generic_category(), path.toStdString());
        }
        conversation.updatedAt = now();
    });
}

} // namespace qm
