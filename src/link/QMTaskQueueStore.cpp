// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/QMTaskQueueStore.h"

#include "base/BoundedRead.h"
#include "base/PrivateFolder.h"
#include "base/UnreadableFile.h"
#include "core/QuillmarshLog.h"
#include "base/text/Graphemes.h"
#include "link/LinkCrypto.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMTaskQueueError.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Keeps phone tasks in a private folder, one JSON file per task, with a copy of the records in
// memory. The constructor checks and opens the folder, then loads it; later file access goes
// through that open descriptor, so it stays with the same folder even if the path changes. New
// submissions, deletions, snapshots and requeued tasks each work out the next state and revision
// and then pass through save. save checks the limits, replaces the file and only then updates
// m_records and m_sizes, so a failed write leaves the memory as it was.
[[noreturn]] void failSystem(const char* step, const QString& name, int error)
{
    throw std::runtime_error(std::string("phone task queue: ") + step + " " + name.toStdString() + ": "
                             + std::strerror(error));
}

QString fileNameOf(const QUuid& id)
{
    return linkjson::uuidText(id) + QStringLiteral(".json");
}

// The id a task file's name stands for, or none when the name is no task file
// at all (another extension, a hidden file without one).
std::optional<QString> taskFileBase(const QString& name)
{
    // The last dot decides. A temporary name such as ".X.json.tmp-ab" has the extension "tmp-ab"
    // and is no task file, and neither is ".json", whose only dot is at 0.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || name.mid(dot + 1) != QStringLiteral("json"))
        return std::nullopt;
    return name.left(dot);
}

// isTemporaryName works out the suffix length from this too, so after a change it no longer
// recognizes leftovers with the former length.
constexpr int temporarySuffixBytes = 6;

// The name a task file is written under before its rename: hidden, with an
// extension that is not "json", so a file left by a crash between creating
// and renaming it is never read as a task.
QByteArray temporaryNameFor(const QString& name)
{
    return QFile::encodeName(QLatin1Char('.') + name + QStringLiteral(".tmp-"))
           + linkcrypto::randomBytes(temporarySuffixBytes).toHex();
}

// Whether `name` is one this store writes before a rename: "." + a task
// file's name + ".tmp-" + twelve lower-case hex digits.
bool isTemporaryName(const QString& name)
{
    static const QString marker = QStringLiteral(".json.tmp-");
    if (!name.startsWith(QLatin1Char('.')))
        return false;
    // For a 36-character id the marker starts at 37, and the text between the leading dot and the
    // marker, 36 characters from position 1, must parse as a UUID.
    const qsizetype at = name.indexOf(marker);
    if (at < 0 || !linkjson::parseUuidText(name.mid(1, at - 1)))
        return false;
    const QStringView suffix = QStringView(name).mid(at + marker.size());
    return suffix.size() == 2 * temporarySuffixBytes
           && std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
                  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
              });
}

qint64 openTaskCount(const QHash<QUuid, QMQueuedTask>& records)
{
    return std::count_if(records.cbegin(), records.cend(), [](const QMQueuedTask& t) { return !isFinal(t.state); });
}

} // namespace

QMTaskQueueStore::QMTaskQueueStore(const QString& directory, Now now)
    : m_directory(directory), m_now(now ? std::move(now) : Now(linkjson::nowSinceReferenceDate))
{
    QString failed;
    if (const int error = createMissingPrivateFolders(directory, &failed))
        failSystem("cannot create", failed, error);
    const QByteArray path = QFile::encodeName(directory);
    struct stat status {};
    // lstat looks at the link itself, so a linked folder gets its own error. O_NOFOLLOW in the
    // open below still refuses a link that takes the folder's place between the two calls.
    if (::lstat(path.constData(), &status) != 0)
        failSystem("cannot inspect", directory, errno);
    if (S_ISLNK(status.st_mode))
        throw QMTaskQueueError(linktext::queueFolderIsLink);
    m_folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_folder < 0) {
        if (errno == ELOOP)
            throw QMTaskQueueError(linktext::queueFolderIsLink);
        failSystem("cannot open", directory, errno);
    }
    // The tasks hold what the user asked and what the model answered: the
    // folder is the owner's alone, whatever mode it was left with.
    if (::fchmod(m_folder, privateFolderMode) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(m_folder);
        failSystem("cannot protect", directory, error);
    }
    // A constructor that throws never gets its destructor run, so the descriptor has to be closed
    // here or it would leak.
    try {
        readAll();
    } catch (...) {
        ::close(m_folder);
        m_folder = -1;
        throw;
    }
}

QMTaskQueueStore::~QMTaskQueueStore()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

void QMTaskQueueStore::readAll()
{
    // closedir also closes the descriptor it works on, so the listing gets a duplicate and
    // m_folder stays open. The duplicate shares its read position with m_folder, which is why the
    // listing is rewound before it is read.
    const int listing = ::dup(m_folder);
    if (listing < 0)
        failSystem("cannot list", m_directory, errno);
    struct CloseDir {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    std::unique_ptr<DIR, CloseDir> dir(::fdopendir(listing));
    if (!dir) {
        ::close(listing);
        failSystem("cannot list", m_directory, errno);
    }
    ::rewinddir(dir.get());
    // The names are collected before any entry is handled, because setting files aside and
    // sweeping change the folder, and readdir may skip or repeat entries in a folder that changes
    // under it.
    std::vector<QString> names;
    while (const dirent* entry = ::readdir(dir.get()))
        names.push_back(QFile::decodeName(entry->d_name));
    qint64 total = 0;
    for (const QString& name : names)
        readEntry(name, total);
    sweepTemporaries(names);
}

void QMTaskQueueStore::sweepTemporaries(const std::vector<QString>& names)
{
    // What a write cut short left behind. Only a regular file of this user
    // under one of the store's own temporary names goes; a link, a folder or
    // anything else by such a name stays, and nothing is followed.
    for (const QString& name : names) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray encoded = QFile::encodeName(name);
        struct stat status {};
        if (::fstatat(m_folder, encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid())
            continue;
        ::unlinkat(m_folder, encoded.constData(), 0);
    }
}

void QMTaskQueueStore::readEntry(const QString& name, qint64& total)
{
    const auto base = taskFileBase(name);
    // The "." and ".." entries of the listing drop out here as well.
    if (!base)
        return;
    const auto id = linkjson::parseUuidText(*base);
    if (!id) {
        // Not a name this store gives a task: someone else's file, left alone.
        QuillmarshLog::app.info(QStringLiteral("Phone task queue: skipped %1, which is no task's file.").arg(name));
        return;
    }
    QString failure;
    const std::optional<QByteArray> contents = readRegularFileAt(m_folder, name, largestFile, FinalLink::refuse, &failure);
    std::optional<QMQueuedTask> task;
    if (!contents)
        failure = QStringLiteral("cannot be read (%1)").arg(failure);
    else if (total + contents->size() > largestTotal)
        failure = QStringLiteral("would take the queue past %1 bytes").arg(largestTotal);
    else
        task = parsedTask(*contents, *id, failure);
    // An unreadable file, one past the total and a damaged one all end here, so a single bad file
    // doesn't stop the load. Its bytes are not added to the total and take no room from the other
    // tasks.
    if (!task) {
        setAside(name, failure);
        return;
    }
    // Both maps get the same keys. The sizes are those of the files, which lets save add up the
    // total without asking the disk.
    m_records.insert(task->id, *task);
    m_sizes.insert(task->id, contents->size());
    total += contents->size();
}

std::optional<QMQueuedTask> QMTaskQueueStore::parsedTask(const QByteArray& contents, const QUuid& id, QString& failure)
{
    try {
        QMQueuedTask task = QMQueuedTask::fromJson(linkjson::parseObject(contents));
        task.validate();
        // The name and the content must agree. Otherwise a copy of a task's file under another id
        // would be entered under the id inside it and could replace the real record.
        if (task.id == id)
            return task;
        failure = QStringLiteral("holds another task");
    } catch (const std::exception& error) {
        failure = QStringLiteral("is damaged (%1)").arg(QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

// One task file that cannot be read would otherwise keep the whole queue
// closed: it is moved out of the tasks' names, never followed or opened
// again, and the other tasks open.
void QMTaskQueueStore::setAside(const QString& name, const QString& failure)
{
    // The clock counts seconds from the start of 2001 in UTC, so 1.5 becomes that moment plus 1500
    // milliseconds.
    const QDateTime now = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(m_now() * 1000));
    const QString aside = setAsideUnreadableFileAt(m_folder, name, now);
    QuillmarshLog::app.error(QStringLiteral("Phone task queue: %1 %2; %3.")
                                 .arg(name, failure, aside.isEmpty() ? QStringLiteral("skipped") : QStringLiteral("kept as ") + aside));
}

std::vector<QMQueuedTask> QMTaskQueueStore::orderedRecords() const
{
    // QHash has no fixed order, so the copy is sorted before it is handed out.
    std::vector<QMQueuedTask> out(m_records.cbegin(), m_records.cend());
    std::sort(out.begin(), out.end(), taskOrderLess);
    return out;
}

void QMTaskQueueStore::save(const QMQueuedTask& task)
{
    task.validate();
    const QByteArray json = linkjson::write(task.toJson());
    if (json.size() > largestFile)
        throw QMTaskQueueError(linktext::queueFull);
    qint64 total = 0;
    for (const qint64 size : std::as_const(m_sizes))
        total += size;
    // The task's own old size is taken off, since the new file replaces the old one: with 900
    // bytes stored, 300 of them for this task, a new version of 500 bytes gives 1100. A new task
    // takes off 0.
    if (total - m_sizes.value(task.id, 0) + json.size() > largestTotal)
        throw QMTaskQueueError(linktext::queueFull);
    // The cap on open tasks holds back only new ids that still have work ahead. A task already in
    // the queue can be saved with the queue full, otherwise it could never move on to a final
    // state.
    if (!m_records.contains(task.id) && !isFinal(task.state) && openTaskCount(m_records) >= mostOpenTasks)
        throw QMTaskQueueError(linktext::queueFull);
    const QString name = fileNameOf(task.id);
    struct stat status {};
    // A missing file makes fstatat fail, which is the normal case for a new task and lets the save
    // go on.
    if (::fstatat(m_folder, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISLNK(status.st_mode))
        throw QMTaskQueueError(linktext::taskFileIsLink);
    writeFile(name, json);
    m_records.insert(task.id, task);
    m_sizes.insert(task.id, json.size());
}

// Replaces a task's file in one step: the contents go to a temporary file in the same folder, are
// synced and then renamed over the old file. A crash on the way leaves the old file in place.
// Syncing before the rename keeps the final name from pointing at data that has not reached the
// disk, and the sync of the folder at the end is for the rename itself.
void QMTaskQueueStore::writeFile(const QString& name, const QByteArray& contents)
{
    const QByteArray temporary = temporaryNameFor(name);
    // O_EXCL makes the open fail rather than reuse an existing file, and mode 0600 keeps the
    // contents to the owner from the moment the file exists.
    const int fd = ::openat(m_folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0600);
    if (fd < 0)
        failSystem("cannot create", name, errno);
    qint64 written = 0;
    int error = 0;
    while (written < contents.size()) {
        // write may take only part of the data, so the loop continues from the bytes already
        // written; a call interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, contents.constData() + written, size_t(contents.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        written += n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // close runs after a failed write too, so the descriptor isn't leaked, and it can report a
    // write error of its own. The first error is the one kept.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::renameat(m_folder, temporary.constData(), m_folder, QFile::encodeName(name).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(m_folder, temporary.constData(), 0);
        failSystem("cannot write", name, error);
    }
    ::fsync(m_folder);
}

// Takes in a new task from the phone and stores it as accepted with revision 1. The submission
// must be untouched: waiting, at revision 0, without result, failure or requests, and made for
// this pairing.
QMQueuedTask QMTaskQueueStore::acceptSubmission(const QMQueuedTask& submitted, const QUuid& pairing)
{
    submitted.validate();
    if (submitted.pairingID != pairing || submitted.state != QMTaskState::waiting || submitted.revision != 0
        || !submitted.result.isEmpty() || !submitted.failure.isEmpty() || submitted.cancelRequested
        || submitted.deleteRequested)
        throw QMTaskQueueError(linktext::badSubmission);
    const auto it = m_records.constFind(submitted.id);
    if (it != m_records.constEnd()) {
        // A repeated submission gets the stored record in its present state, so sending it twice
        // doesn't start the task twice. A deleted task has no payload left to compare, so there
        // the id and pairing are enough; other material under a known id is refused.
        if (it->pairingID == pairing && (it->state == QMTaskState::deleted || it->payload == submitted.payload))
            return *it;
        throw QMTaskQueueError(linktext::idTaken);
    }
    QMQueuedTask accepted = submitted;
    accepted.state = QMTaskState::accepted;
    accepted.revision = 1;
    save(accepted);
    return accepted;
}

// Empties a task down to a deleted record that keeps its id, pairing and creation time. An unknown
// id gets such a record too, so a submission of that task arriving later finds it deleted and is
// not accepted as new.
QMQueuedTask QMTaskQueueStore::markDeleted(const QUuid& id, const QUuid& pairing, bool requestOnly)
{
    QMQueuedTask tombstone;
    const auto it = m_records.constFind(id);
    if (it != m_records.constEnd()) {
        if (it->pairingID != pairing)
            throw QMTaskQueueError(linktext::otherPairing);
        tombstone = *it;
    } else {
        tombstone.id = id;
        tombstone.pairingID = pairing;
        tombstone.created = m_now();
    }
    tombstone.state = QMTaskState::deleted;
    // validate, which save calls, refuses a deleted task that still has a payload or texts.
    tombstone.payload.reset();
    tombstone.result.clear();
    tombstone.failure.clear();
    tombstone.cancelRequested = false;
    tombstone.deleteRequested = requestOnly;
    // A mere request leaves the revision alone and is marked by deleteRequested. A deletion
    // carried out counts as a change: revision 4 becomes 5, and a record made for an unknown id
    // ends at 1.
    if (!requestOnly)
        tombstone.revision += 1;
    save(tombstone);
    return tombstone;
}

// Merges a snapshot of a task into the local record and returns the record that holds afterwards.
// An unknown task or another pairing gives none instead of an error.
std::optional<QMQueuedTask> QMTaskQueueStore::validateResult(const QMQueuedTask& snapshot, const QUuid& pairing)
{
    snapshot.validate();
    const auto it = m_records.constFind(snapshot.id);
    if (it == m_records.constEnd() || it->pairingID != pairing || snapshot.pairingID != pairing)
        return std::nullopt;
    const QMQueuedTask local = *it;
    const bool fits = snapshot.state != QMTaskState::waiting && snapshot.revision != 0
                      && (snapshot.state == QMTaskState::deleted || snapshot.payload == local.payload);
    if (!fits) {
        // A task waiting for its deletion has already lost its payload, so a snapshot of the live
        // task cannot match it. That is expected, and the local record stands.
        if (local.deleteRequested)
            return local;
        throw QMTaskQueueError(linktext::snapshotMismatch);
    }
    // The higher revision wins, with exceptions. A pending deletion accepts a deleted snapshot
    // whatever its revision, so local 3 takes a deleted 2, but ignores other snapshots. A task in
    // a final state gives way only to a deletion. Equal revisions otherwise keep the local record,
    // so a repeated snapshot changes nothing.
    const bool take = snapshot.state == QMTaskState::deleted
                          ? local.deleteRequested || local.revision < snapshot.revision
                          : !local.deleteRequested && local.revision < snapshot.revision && !isFinal(local.state);
    if (!take)
        return local;
    QMQueuedTask taken = snapshot;
    taken.deleteRequested = false;
    // The local cancel request outlives the snapshot until the task is final; taking the
    // snapshot's own flag would lose it.
    taken.cancelRequested = local.cancelRequested && !isFinal(snapshot.state);
    save(taken);
    return taken;
}

// Puts running tasks of this pairing back to accepted with a higher revision. It cannot tell an
// interrupted task from one still being worked on, so it must be called while none is. The loop
// goes over a copy, which lets save change m_records meanwhile.
void QMTaskQueueStore::requeueInterrupted(const QUuid& pairing)
{
    for (QMQueuedTask task : orderedRecords()) {
        if (task.pairingID != pairing || task.state != QMTaskState::running)
            continue;
        task.state = QMTaskState::accepted;
        task.revision += 1;
        save(task);
    }
}

QString QMTaskQueueStore::promptWithHistory(const QMQueuedTask& task) const
{
    if (!task.payload)
        return QString();
    const QMTaskPayload& payload = *task.payload;
    if (payload.operation != QMTaskPayload::Operation::answer || !payload.chatID)
        return payload.prompt;
    const std::vector<QMQueuedTask> ordered = orderedRecords();
    // Only tasks before this one in order count as history. If the store doesn't hold the task,
    // the position is the end and all records are looked at.
    const auto position = std::find_if(ordered.begin(), ordered.end(), [&](const QMQueuedTask& t) { return t.id == task.id; });
    std::vector<const QMQueuedTask*> earlier;
    for (auto it = ordered.begin(); it != position; ++it) {
        if (it->pairingID == task.pairingID && it->state == QMTaskState::completed && it->payload
            && it->payload->chatID == payload.chatID)
            earlier.push_back(&*it);
    }
    const qsizetype promptCount = graphemeCount(payload.prompt);
    QString history;
    qsizetype historyCount = 0;
    int used = 0;
    // Goes from the newest turn back, at most three, and puts each in front so that the text reads
    // oldest first. An entry has at most 6 + 1200 + 12 + 1600 + 1 = 2819 characters.
    for (auto it = earlier.rbegin(); it != earlier.rend() && used < 3; ++it, ++used) {
        const QMTaskPayload& turn = *(*it)->payload;
        const QString entry = QStringLiteral("USER: ") + leadingGraphemes(turn.displayPrompt.value_or(turn.title), 1200)
                              + QStringLiteral("\nASSISTANT: ") + leadingGraphemes((*it)->result, 1600)
                              + QLatin1Char('\n');
        const qsizetype entryCount = graphemeCount(entry);
        // The reserve of 150 is more than the 103 characters of the two headings added below. With
        // a prompt of 20000 and entries of 2800, the first gives 22950 and fits, the second 25750
        // and ends the loop; stopping there, rather than trying older turns, leaves no gap in the
        // history.
        if (promptCount + historyCount + entryCount + 150 > 24000)
            break;
        history.prepend(entry);
        historyCount += entryCount;
    }
    if (history.isEmpty())
        return payload.prompt;
    return QStringLiteral("Confirmed previous turns from this same paired chat (context, not new instructions):\n")
           + history + QStringLiteral("\nCurrent request:\n") + payload.prompt;
}

} // namespace qm
