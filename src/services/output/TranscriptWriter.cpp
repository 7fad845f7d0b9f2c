// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/TranscriptWriter.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/InShares.h"
#include "base/JsonFields.h"
#include "core/QuillmarshLog.h"
#include "core/SanitizedFileName.h"
#include "library/FileError.h"
#include "platform/FileManager.h"
#include "services/output/OutputObjects.h"
#include "services/output/TranscriptText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <string_view>
#include <vector>

namespace qm {

namespace {

constexpr qsizetype nameLimit = 80;
constexpr qint64 headLength = 1024;
const QString aggregateName = QStringLiteral("_All videos.txt");

bool hasChannel(const HistoryItem& item)
{
    return item.folderID && item.folderName;
}

QString channelFolderOf(const QString& root, const QString& channelName)
{
    return root + QLatin1Char('/') + sanitizedFileName(channelName, nameLimit);
}

QString plainStem(const HistoryItem& item)
{
    return sanitizedFileName(item.sourceName, nameLimit);
}

QString plainName(const QString& stem)
{
    return stem + QStringLiteral(".txt");
}

QString plainName(const HistoryItem& item)
{
    return plainName(plainStem(item));
}

// The name of an unchannelled item whose plain name belongs to another file.
QString idSuffixedName(const QString& stem, const HistoryItem& item)
{
    return stem + QStringLiteral(" (") + item.id.toString(QUuid::WithoutBraces).toUpper().left(6)
        + QStringLiteral(").txt");
}

QString idSuffixedName(const HistoryItem& item)
{
    return idSuffixedName(plainStem(item), item);
}

QString leadingDigits(const QString& name)
{
    qsizetype length = 0;
    while (length < name.size() && name[length].isDigit())
        ++length;
    return name.left(length);
}

// The beginning of a file as its bytes; nothing when the file cannot be read
// or is not a regular file (a FIFO or a device under a transcript's name is
// never waited on).
std::optional<QByteArray> readHeadBytes(const QString& path)
{
    return readRegularFileHead(path, headLength, FinalLink::follow);
}

// The same decoded, invalid bytes replaced.
std::optional<QString> readHead(const QString& path)
{
    const std::optional<QByteArray> bytes = readHeadBytes(path);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

bool isThere(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// The mirror's folders are its own: a link at the root or at a channel folder
// would send copies, aggregates and removals elsewhere, so it is never followed.
bool folderIsLinked(const QString& root, const QString& folder)
{
    return isLink(root) || (folder != root && isLink(folder));
}

void logLinkedFolder(const QString& folder)
{
    QuillmarshLog::transcribe.error(
        QStringLiteral("TranscriptWriter: %1 or its parent is a link; nothing is read or written through it.").arg(folder));
}

QString folderOf(const QString& root, const HistoryItem& item)
{
    return hasChannel(item) ? channelFolderOf(root, *item.folderName) : root;
}

// The names of one mirror folder, listed once: all of them, and the numbered
// ones ("<digits> - <rest>") by their rest.
struct FolderNames {
    QSet<QString> names;
    QHash<QString, QStringList> numbered;
};

// Every name in the folder, hidden ones and links included, read straight
// from the directory: nothing is sorted or looked at, which for a folder of
// thousands of copies was most of a removal's wait before its first move.
FolderNames readFolderNames(const QString& folder)
{
    FolderNames result;
    DIR* const directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return result;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        result.names.insert(name);
        const QString digits = leadingDigits(name);
        if (!digits.isEmpty() && QStringView(name).mid(digits.size()).startsWith(u" - "))
            result.numbered[name.mid(digits.size() + 3)].append(name);
    }
    ::closedir(directory);
    return result;
}

// The names in the folder that could be the item's readable copy, the
// id-suffixed one first, then by name.
QStringList candidateNames(const FolderNames& folder, const HistoryItem& item)
{
    const QString stem = plainStem(item); // made once: the names' costly part
    const QString plain = plainName(stem);
    const QString suffixed = idSuffixedName(stem, item);
    QStringList candidates = folder.numbered.value(plain);
    if (folder.names.contains(plain))
        candidates.append(plain);
    std::sort(candidates.begin(), candidates.end());
    if (folder.names.contains(suffixed))
        candidates.prepend(suffixed);
    return candidates;
}

} // namespace

TranscriptWriter::TranscriptWriter(Dependencies dependencies)
    : m_root(std::move(dependencies.root))
    , m_now(std::move(dependencies.now))
    , m_fileManager(dependencies.fileManager)
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
}

std::shared_ptr<TranscriptWriter> TranscriptWriter::shared()
{
    return OutputObjects::process().transcriptWriter();
}

QDateTime TranscriptWriter::now() const
{
    return m_now();
}

std::optional<QString> TranscriptWriter::write(const HistoryItem& item)
{
    if (!transcripttext::qualifies(item))
        return std::nullopt;
    const Written written = writeReadableFile(item);
    if (!written.ok)
        return std::nullopt;
    if (hasChannel(item))
        appendToChannelAggregate(channelFolderOf(m_root, *item.folderName), *item.folderName, item, written.number);
    return written.path;
}

TranscriptWriter::Written TranscriptWriter::writeReadableFile(const HistoryItem& item)
{
    QDir().mkpath(m_root); // a failure shows as the failed write below
    const QString itemFolder = folderOf(m_root, item);
    if (folderIsLinked(m_root, itemFolder)) {
        logLinkedFolder(itemFolder);
        return {};
    }
    if (hasChannel(item)) {
        QDir().mkpath(itemFolder);
        if (folderIsLinked(m_root, itemFolder)) { // made a link since the check above
            logLinkedFolder(itemFolder);
            return {};
        }
        const int number = nextFileNumber(*item.folderID, itemFolder);
        const QString path = itemFolder + QLatin1Char('/') + QString::asprintf("%02d", number) + QStringLiteral(" - ")
            + plainName(item);
        return {path, writeText(path, transcripttext::render(item)), number};
    }
    QString path = m_root + QLatin1Char('/') + plainName(item);
    if (isThere(path) && !fileMatches(item, path))
        path = m_root + QLatin1Char('/') + idSuffixedName(item);
    return {path, writeText(path, transcripttext::render(item)), 0};
}

std::optional<QString> TranscriptWriter::updateFile(const HistoryItem& item, const std::vector<HistoryItem>& folderItems)
{
    const std::optional<QString> existing = fileURL(item, m_root);
    std::optional<QString> result;
    if (!transcripttext::qualifies(item)) {
        if (existing)
            QFile::remove(*existing);
    } else if (existing) {
        writeText(*existing, transcripttext::render(item));
        result = existing;
    } else {
        // A newly qualifying item gets its file, but no appended block: the
        // aggregate may already list it, so it is rebuilt from the channel.
        const Written written = writeReadableFile(item);
        if (written.ok)
            result = written.path;
    }
    if (hasChannel(item))
        refreshChannelAggregate(*item.folderName, folderItems);
    return result;
}

void TranscriptWriter::update(const HistoryItem& item, const std::vector<HistoryItem>& folderItems)
{
    updateFile(item, folderItems);
}

std::optional<QString> TranscriptWriter::fileURL(const HistoryItem& item, const QString& root)
{
    return fileURLs({item}, root).front();
}

std::vector<QStringList> TranscriptWriter::copyCandidates(const std::vector<HistoryItem>& items, const QString& root)
{
    // The names of a clear-all's thousands of items are made on a few threads;
    // each folder is looked at and listed once for all of them, and a linked
    // one (nothing listed) offers no candidates.
    std::vector<QString> itemFolders(items.size());
    inShares(items.size(), 512, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            itemFolders[i] = folderOf(root, items[i]);
    });
    QHash<QString, std::optional<FolderNames>> folders;
    for (const QString& folder : itemFolders) {
        if (!folders.contains(folder))
            folders.insert(folder,
                folderIsLinked(root, folder) ? std::nullopt : std::optional<FolderNames>(readFolderNames(folder)));
    }
    std::vector<QStringList> candidates(items.size());
    const auto& listed = std::as_const(folders);
    inShares(items.size(), 512, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const std::optional<FolderNames>& names = *listed.constFind(itemFolders[i]);
            if (!names)
                continue;
            for (const QString& name : candidateNames(*names, items[i]))
                candidates[i].append(itemFolders[i] + QLatin1Char('/') + name);
        }
    });
    return candidates;
}

std::vector<std::optional<QString>> TranscriptWriter::fileURLs(const std::vector<HistoryItem>& items, const QString& root)
{
    const std::vector<QStringList> candidates = copyCandidates(items, root);
    std::vector<std::optional<QString>> files(items.size());
    const auto check = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const auto match = std::find_if(candidates[i].cbegin(), candidates[i].cend(),
                [&](const QString& path) { return fileMatches(items[i], path); });
            if (match != candidates[i].cend())
                files[i] = *match;
        }
    };
    // A large removal reads the head of every readable copy it takes.
    inShares(items.size(), 512, check);
    return files;
}

bool TranscriptWriter::fileMatches(const HistoryItem& item, const QString& path)
{
    // The lines looked for are ASCII, which UTF-8 keeps byte for byte and
    // no other sequence holds: the head is searched as bytes, undecoded (a
    // removal proves thousands of copies).
    const std::optional<QByteArray> head = readHeadBytes(path);
    if (!head)
        return false;
    if (head->contains("History-ID:"))
        return head->contains("History-ID: " + json::uuidText(item.id).toLatin1() + '\n');
    // Files written before the id line existed are known by their creation time.
    return head->contains("Created:    " + transcripttext::timestamp(item.createdAt).toLatin1());
}

bool TranscriptWriter::writeText(const QString& path, const QString& text)
{
    try {
        writeUserFileAtomically(path, text.toUtf8());
        return true;
    } catch (const std::exception& error) {
        QuillmarshLog::transcribe.error(QStringLiteral("TranscriptWriter: could not write %1: %2")
                                            .arg(QFileInfo(path).fileName(), QString::fromUtf8(error.what())));
        return false;
    }
}

int TranscriptWriter::nextFileNumber(const QUuid& channelID, const QString& channelFolder)
{
    const std::lock_guard lock(m_indexLock);
    int next = 1;
    if (const auto found = m_indexMap.constFind(channelID); found != m_indexMap.constEnd()) {
        next = *found + 1;
    } else {
        // The first use in this run continues from the numbers in the folder.
        const QStringList names = QDir(channelFolder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            if (name.startsWith(QLatin1Char('_')))
                continue;
            bool parsed = false;
            const int number = leadingDigits(name).toInt(&parsed);
            if (parsed)
                next = std::max(next, number + 1);
        }
    }
    m_indexMap.insert(channelID, next);
    return next;
}

void TranscriptWriter::appendToChannelAggregate(
    const QString& channelFolder, const QString& channelName, const HistoryItem& item, int number)
{
    const QString path = channelFolder + QLatin1Char('/') + aggregateName;
    const QString block = transcripttext::videoBlock(item, number);
    if (!isThere(path)) {
        writeText(path, transcripttext::aggregateHeader(channelName, now()) + block);
        return;
    }
    // Two channel names can sanitise to one folder: a block goes only into the
    // aggregate that names this channel.
    if (!aggregateMatches(path, channelName)) {
        QuillmarshLog::transcribe.error(QStringLiteral("TranscriptWriter: %1 in %2 belongs to another channel than %3;"
                                                       " %4 was not added to it.")
                                            .arg(aggregateName, channelFolder, channelName, item.sourceName));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QuillmarshLog::transcribe.error(
            QStringLiteral("TranscriptWriter: could not append to _All videos.txt: ") + file.errorString());
        return;
    }
    file.write(block.toUtf8());
}

bool TranscriptWriter::aggregateMatches(const QString& aggregatePath, const QString& channelName)
{
    const std::optional<QString> head = readHead(aggregatePath);
    return head && head->startsWith(transcripttext::aggregateSignature(channelName));
}

QString TranscriptWriter::aggregatePath(const QString& channelName, const QString& root)
{
    const QString folder = channelFolderOf(root, channelName);
    return folderIsLinked(root, folder) ? QString() : folder + QLatin1Char('/') + aggregateName;
}

void TranscriptWriter::rebuildChannelAggregate(
    const QString& channelName, const std::vector<HistoryItem>& items, const QString& root)
{
    const QString folder = channelFolderOf(root, channelName);
    if (folderIsLinked(root, folder)) {
        logLinkedFolder(folder);
        return;
    }
    const QString path = aggregatePath(channelName, root);
    const bool exists = isThere(path);
    // A file that is not this channel's aggregate is never overwritten or removed.
    if (exists && !aggregateMatches(path, channelName))
        throw FileError(FileError::Kind::fileWriteFileExists, path);
    std::error_code error;
    if (items.empty()) {
        if (exists && !std::filesystem::remove(QFile::encodeName(path).toStdString(), error) && error)
            throw FileError::fromErrno(error.value(), FileError::Access::write, path);
        return;
    }
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        throw FileError::fromErrno(error.value(), FileError::Access::write, folder);

    std::vector<HistoryItem> ordered = items;
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt < b.createdAt; });
    QString text = transcripttext::aggregateHeader(channelName, now());
    int number = 0;
    for (const HistoryItem& item : ordered)
        text += transcripttext::videoBlock(item, ++number);
    try {
        writeUserFileAtomically(path, text.toUtf8());
    } catch (const AtomicWriteError& failure) {
        throw FileError(FileError::Kind::fileWriteUnknown, QString::fromUtf8(failure.what()));
    }
}

void TranscriptWriter::refreshChannelAggregate(const QString& channelName, const std::vector<HistoryItem>& items)
{
    try {
        rebuildChannelAggregate(channelName, items, m_root);
    } catch (const std::exception& error) {
        QuillmarshLog::history.error(
            QStringLiteral("Could not update channel aggregate: ") + QString::fromUtf8(error.what()));
    }
}

void TranscriptWriter::revealTranscriptFile(const HistoryItem& item)
{
    FileManager& files = m_fileManager ? *m_fileManager : FileManager::desktop();
    if (const auto path = fileURL(item, m_root)) {
        files.revealFile(*path);
        return;
    }
    if (item.folderName) {
        const QString folder = channelFolderOf(m_root, *item.folderName);
        if (QFileInfo(folder).isDir()) {
            files.openFolder(folder);
            return;
        }
    }
    openHistoryFolder();
}

void TranscriptWriter::openHistoryFolder()
{
    QDir().mkpath(m_root);
    (m_fileManager ? *m_fileManager : FileManager::desktop()).openFolder(m_root);
}

} // namespace qm
