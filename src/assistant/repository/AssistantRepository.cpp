// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/repository/AssistantRepository.h"

#include "assistant/repository/LinuxChatFileOperations.h"
#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "base/PrivateFolder.h"
#include "core/AppFolders.h"
#include "core/QuillmarshLog.h"
#include "research/ResearchCoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <sys/stat.h>
#include <system_error>

namespace qm {

namespace {

// Keeps each chat as a folder named by its id, with a JSON record and subfolders for messages and
// attachments. Small changes rewrite one record. Changes to several files are made on a hidden
// copy that then takes the live folder's place, and a deletion renames the folder to a hidden name
// before removing it. Listing is also the repair step: it clears hidden leftovers and, until that
// has once succeeded, temporaries and answers left generating. Operations that call one another
// take the shared lock again, so it has to be re-entrant.
const QString mutationPrefix = QStringLiteral(".chat-mutation-");
const QString interruptedMessage = QStringLiteral("Generation was interrupted. You can retry.");

QString uuidText(const QUuid& id)
{
    return researchcoding::uuidText(id);
}

// Uses lstat, so a symbolic link to a folder does not count as one. A missing path or a failed
// call gives false as well.
bool isFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The names in `folder`, hidden ones included when asked; throws when the
// folder cannot be listed.
QStringList entriesOf(const QString& folder, bool includeHidden)
{
    QDir dir(folder);
    // Listing a missing folder would give an empty list, which callers could not tell from an
    // empty folder, hence the explicit error.
    if (!dir.exists())
        throw std::system_error(ENOENT, std::generic_category(), folder.toStdString());
    QDir::Filters filters = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
    if (includeHidden)
        filters |= QDir::Hidden;
    QStringList names = dir.entryList(filters, QDir::Name);
    if (!includeHidden)
        names.erase(std::remove_if(names.begin(), names.end(), [](const QString& n) { return n.startsWith('.'); }),
                    names.end());
    return names;
}

} // namespace

// Every option has a fallback, so the file operations and the clock can be replaced from outside.
// The opening time is taken here because the sweep of interrupted writes spares anything newer.
AssistantRepository::AssistantRepository(Options options)
    : m_root(options.root.value_or(defaultRoot())),
      m_files(options.files ? std::move(options.files) : std::make_shared<LinuxChatFileOperations>()),
      m_now(options.now ? std::move(options.now) : [] { return QDateTime::currentDateTimeUtc(); }),
      m_opened(fileStampNow()),
      m_queue(std::make_unique<SerialWorkQueue>())
{
    try {
        ensurePrivateDirectory(m_root);
    } catch (const std::exception&) {
        // Later operations report their own errors.
    }
}

QString AssistantRepository::defaultRoot()
{
    return QDir(appDataFolder(QStringLiteral("assistant"))).filePath(QStringLiteral("assistant/v1"));
}

void AssistantRepository::perform(std::function<void(AssistantRepository&)> operation, QObject* receiver,
                                  std::function<void(std::exception_ptr)> done)
{
    // Wraps the operation as one that returns a value, so both kinds share one path. The true is a
    // dummy: done receives the error pointer alone.
    perform<bool>(
        [operation = std::move(operation)](AssistantRepository& repository) {
            operation(repository);
            return true;
        },
        receiver, [done = std::move(done)](std::optional<bool>, std::exception_ptr error) { done(error); });
}

QDateTime AssistantRepository::now() const
{
    return m_now();
}

QString AssistantRepository::conversationsFolder() const
{
    return m_root + QStringLiteral("/conversations");
}

QString AssistantRepository::conversationFolder(const QUuid& conversationID) const
{
    return conversationsFolder() + QLatin1Char('/') + uuidText(conversationID);
}

// Each call makes a new name, so a caller keeps the result instead of asking twice. The leading
// dot hides the folder from the listing of chats, and its place beside the chats lets a plain
// rename reach it.
QString AssistantRepository::workingCopyPath() const
{
    return conversationsFolder() + QLatin1Char('/') + mutationPrefix + uuidText(QUuid::createUuid());
}

// Every folder made on the way is 0700 (not only the last one, whatever the
// umask), and the last one is set to 0700 again should it exist wider.
void AssistantRepository::ensurePrivateDirectory(const QString& path)
{
    QString failed;
    if (const int error = createMissingPrivateFolders(path, &failed))
        throw std::system_error(error, std::generic_category(), failed.toStdString());
    if (::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        throw std::system_error(errno, std::generic_category(), path.toStdString());
}

void AssistantRepository::writeJSON(const QJsonObject& record, const QString& path)
{
    m_files->write(path, json::write(record));
}

void AssistantRepository::writeMessageRecord(const AssistantMessage& message)
{
    writeJSON(message.toJson(), messageFileURL(message));
}

// A record that is absent, refused or malformed gives no value instead of an error. The callers
// differ on that: the listing skips the folder, touching does nothing, and a mutation fails.
std::optional<AssistantConversation> AssistantRepository::readConversation(const QString& folder)
{
    const auto bytes = readRegularFile(folder + QStringLiteral("/conversation.json"),
                                       storedFileLimit, FinalLink::refuse);
    if (!bytes)
        return std::nullopt;
    try {
        return AssistantConversation::fromJson(json::parseObject(*bytes));
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

std::vector<AssistantConversation> AssistantRepository::listConversations()
{
    // Held through the sweeps below, so no change of this store can be halfway through its working
    // copy while leftovers are removed.
    std::lock_guard lock(m_mutex);
    sweepMutationLeftovers();
    // Only an earlier process can have left an answer generating: once this
    // process has listed, a generating answer is one being written now.
    if (!m_recovered) {
        sweepInterruptedWrites();
        recoverInterruptedMessages();
        // Set last: if the recovery throws, the flag stays false and the next listing runs both
        // steps again.
        m_recovered = true;
    }
    // The sweeps put up with a missing folder, but entriesOf throws, so a new store needs the
    // folder made before it is read.
    ensurePrivateDirectory(conversationsFolder());
    struct Listed {
        AssistantConversation conversation;
        QString name;
    };
    std::vector<Listed> listed;
    for (const QString& name : entriesOf(conversationsFolder(), false)) {
        if (auto conversation = readConversation(conversationsFolder() + QLatin1Char('/') + name))
            listed.push_back({std::move(*conversation), name});
    }
    // The folder listing's order is arbitrary here: ties break by name.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        // Most recently updated first. Two chats with the same time fall through to the folder
        // name, so their order stays the same from one listing to the next.
        if (a.conversation.updatedAt != b.conversation.updatedAt)
            return a.conversation.updatedAt > b.conversation.updatedAt;
        return a.name < b.name;
    });
    std::vector<AssistantConversation> out;
    for (Listed& entry : listed)
        out.push_back(std::move(entry.conversation));
    return out;
}

// Goes by the name prefix alone and does not look inside: whatever carries it is a copy that was
// not put in place, a replaced chat or a deleted one.
void AssistantRepository::sweepMutationLeftovers()
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    try {
        names = entriesOf(conversationsFolder(), true);
    } catch (const std::exception&) {
        return;
    }
    for (const QString& name : names) {
        if (!name.startsWith(mutationPrefix))
            continue;
        // Caught for each name, so one folder that cannot be removed does not keep the others.
        try {
            m_files->removeTree(conversationsFolder() + QLatin1Char('/') + name);
        } catch (const std::exception&) {
            // Tried again at the next listing.
        }
    }
}

// A process killed while it wrote a record leaves the writer's temporary, a
// whole copy of it, in the record's folder: the root, the conversations
// folder, a chat's own folder and its messages and attachments. Only what is
// older than this store goes: a write of this run may be making one now.
void AssistantRepository::sweepInterruptedWrites()
{
    std::lock_guard lock(m_mutex);
    QStringList folders{m_root, conversationsFolder()};
    try {
        for (const QString& name : entriesOf(conversationsFolder(), false)) {
            const QString chat = conversationsFolder() + QLatin1Char('/') + name;
            if (!isFolder(chat))
                continue;
            folders << chat << chat + QStringLiteral("/messages") << chat + QStringLiteral("/attachments");
        }
    } catch (const std::exception&) {
        return; // no conversations yet
    }
    int removed = 0;
    for (const QString& folder : folders) {
        // A chat may lack a subfolder, and the check passes over it, as it does over a link in its
        // place.
        if (isFolder(folder))
            removed += removeOrphanedTemporaryFilesIn(folder, m_opened);
    }
    if (removed > 0)
        QuillmarshLog::app.info(QStringLiteral("Chat store: removed %1 temporary file(s) of interrupted writes.").arg(removed));
}

// Turns answers still marked generating into interrupted ones. This is right only before the
// process writes answers of its own, which is why the listing guards it with m_recovered.
void AssistantRepository::recoverInterruptedMessages()
{
    std::lock_guard lock(m_mutex);
    if (!QFileInfo(conversationsFolder()).isDir())
        return;
    for (const QString& name : entriesOf(conversationsFolder(), false)) {
        // Messages are loaded by chat id, so a folder whose name is not an id is passed over.
        if (!researchcoding::parseUuid(name))
            continue;
        std::vector<AssistantMessage> messages;
        try {
            messages = loadMessages(*researchcoding::parseUuid(name));
        } catch (const std::exception&) {
            // One unreadable chat does not stop the rest. A failed write below is not caught and
            // ends the listing with its error.
            continue;
        }
        for (AssistantMessage& message : messages) {
            if (message.status != AssistantMessageStatus::generating)
                continue;
            message.status = AssistantMessageStatus::interrupted;
            // An error already stored says more than the general text, so it is kept.
            if (!message.errorMessage)
                message.errorMessage = interruptedMessage;
            writeMessageRecord(message);
        }
    }
}

AssistantConversation AssistantRepository::createConversation(const AssistantConversation& conversation)
{
    std::lock_guard lock(m_mutex);
    const QString folder = conversationFolder(conversation.id);
    ensurePrivateDirectory(conversationsFolder());
    ensurePrivateDirectory(folder);
    ensurePrivateDirectory(folder + QStringLiteral("/messages"));
    ensurePrivateDirectory(folder + QStringLiteral("/attachments"));
    // Written after the folders: if a step above fails, a new chat has no record yet and the
    // listing passes over its folder.
    writeJSON(conversation.toJson(), folder + QStringLiteral("/conversation.json"));
    return conversation;
}

void AssistantRepository::saveConversation(const AssistantConversation& conversation)
{
    std::lock_guard lock(m_mutex);
    const QString folder = conversationFolder(conversation.id);
    // A late save for a deleted chat is refused here; making the folder is left to
    // createConversation.
    if (!isFolder(folder))
        throw RepositoryError(RepositoryError::Case::conversationNotFound);
    writeJSON(conversation.toJson(), folder + QStringLiteral("/conversation.json"));
}

// Moves the chat's time forward but not back: with 12:00 stored, a date of 11:00 leaves 12:00. A
// chat without a readable record is ignored without an error.
void AssistantRepository::touchConversation(const QUuid& conversationID, const QDateTime& date)
{
    std::lock_guard lock(m_mutex);
    const QString folder = conversationFolder(conversationID);
    auto conversation = readConversation(folder);
    if (!conversation)
        return;
    if (date >= conversation->updatedAt)
        conversation->updatedAt = date;
    writeJSON(conversation->toJson(), folder + QStringLiteral("/conversation.json"));
}

// Deleting a chat that is not there counts as done, so a repeated call does no harm.
void AssistantRepository::deleteConversation(const QUuid& conversationID)
{
    std::lock_guard lock(m_mutex);
    const QString folder = conversationFolder(conversationID);
    if (!isFolder(folder))
        return;
    forgetSequences(conversationID);
    const QString moved = workingCopyPath();
    // The rename takes the whole chat out of the listing in one step, before the slower removal
    // starts. If the rename fails, the chat is still complete under its own name.
    if (::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()) != 0)
        throw std::system_error(errno, std::generic_category(), folder.toStdString());
    try {
        m_files->removeTree(moved);
    } catch (const std::exception&) {
        // This error means that the chat is gone and only its hidden files remain, for the next
        // listing to sweep; it does not call for another deletion.
        throw RepositoryError(RepositoryError::Case::deletionCleanupPending);
    }
}

// Empties the chat but keeps its id and the rest of its record, such as the title. The callback
// works on the copy's path, so the live files stay untouched until the exchange.
void AssistantRepository::clearConversation(const QUuid& conversationID)
{
    mutateConversation(conversationID, [this](const QString& workingCopy, AssistantConversation& conversation) {
        for (const char* name : {"messages", "attachments"}) {
            const QString folder = workingCopy + QLatin1Char('/') + QLatin1String(name);
            if (QFileInfo::exists(folder))
                m_files->removeTree(folder);
            // Removing the tree took the folder too, so it is made again, empty and private.
            ensurePrivateDirectory(folder);
        }
        conversation.researchSourceIDs.reset();
        conversation.researchDossierID.reset();
        conversation.researchMode.reset();
        conversation.updatedAt = now();
    });
}

// Applies a change to a copy of the whole chat, so a failure at any step before the exchange
// leaves the live folder as it was. The callback edits files under the path it gets and the record
// through the reference; it need not write the record itself.
void AssistantRepository::mutateConversation(const QUuid& conversationID, const Change& change)
{
    std::lock_guard lock(m_mutex);
    const QString live = conversationFolder(conversationID);
    if (!isFolder(live))
        throw RepositoryError(RepositoryError::Case::conversationNotFound);
    // The change may drop messages, which would leave the remembered highest number too high for
    // the chat.
    forgetSequences(conversationID);
    const QString workingCopy = workingCopyPath();
    try {
        m_files->copyTree(live, workingCopy);
        auto conversation = readConversation(workingCopy);
        if (!conversation)
            throw json::JsonError("The conversation record could not be read.");
        change(workingCopy, *conversation);
        // Written after the callback, so the record that goes live includes its edits.
        writeJSON(conversation->toJson(), workingCopy + QStringLiteral("/conversation.json"));
        m_files->exchange(workingCopy, live);
    } catch (...) {
        try {
            m_files->removeTree(workingCopy);
        } catch (const std::exception&) {
            // The next listing sweeps it.
        }
        // Rethrows the error of the change itself; a failure to remove the copy was handled above
        // and does not replace it.
        throw;
    }
    try {
        // After the exchange this path holds the replaced contents. The change is already live, so
        // a failure here is reported as pending cleanup and nothing is undone.
        m_files->removeTree(workingCopy);
    } catch (const std::exception&) {
        throw RepositoryError(RepositoryError::Case::deletionCleanupPending);
    }
}

void AssistantRepository::forgetSequences(const QUuid& conversationID)
{
    m_highestSequence.erase(conversationID);
}

// Raises a number already remembered and does not start one, since a single message could lie
// below others in the chat. With 7 remembered, a message numbered 5 leaves 7 and one numbered 9
// makes it 9.
void AssistantRepository::noteSequence(const AssistantMessage& message)
{
    const auto found = m_highestSequence.find(message.conversationID);
    if (found != m_highestSequence.end())
        found->second = std::max(found->second, message.sequence);
}

} // namespace qm
