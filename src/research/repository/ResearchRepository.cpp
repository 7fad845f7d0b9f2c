// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/repository/ResearchRepository.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "base/Json.h"
#include "base/UnreadableFile.h"
#include "core/AppFolders.h"
#include "core/QuillmarshLog.h"
#include "models/SHA256Digest.h"
#include "research/ResearchCoding.h"
#include "research/ResearchFailure.h"
#include "research/import/ResearchOriginalSnapshot.h"
#include "research/repository/ResearchFileSystem.h"
#include "research/repository/ResearchStorageError.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qm {

namespace {

using Code = ResearchStorageError::Code;

// A record is one source's whole text or one collection; an archive of a
// collection with every source is at most 256 MB, so a single record past
// this is no record the repository wrote.
constexpr qint64 maximumRecordBytes = 1024ll * 1024 * 1024;
constexpr int maximumExtensionLength = 20;

const QString sourcesFolder = QStringLiteral("sources");
const QString dossiersFolder = QStringLiteral("dossiers");
const QString originalsFolder = QStringLiteral("originals");
const QString deletionsFolder = QStringLiteral(".source-deletions");

bool isJsonRecordName(const QString& name)
{
    // The extension exactly "json": "notes.JSON" is not a record.
    return QFileInfo(name).suffix() == u"json"_qs;
}

// The original's extension: lower case, letters and numbers only (any
// script), at most 20 of them; "bin" when nothing is left.
QString originalExtension(const QString& original)
{
    QString kept;
    int count = 0;
    for (const char32_t scalar : QFileInfo(original).suffix().toLower().toUcs4()) {
        if (count == maximumExtensionLength)
            break;
        if (QChar::isLetterOrNumber(scalar)) {
            kept += QString::fromUcs4(&scalar, 1);
            ++count;
        }
    }
    return kept.isEmpty() ? QStringLiteral("bin") : kept;
}

ResearchOriginalSnapshot::Result snapshotOf(const QString& path)
{
    return ResearchOriginalSnapshot::digest(path);
}

bool isRunning(ResearchRunStatus status)
{
    return status == ResearchRunStatus::running;
}

// Interrupted work reads as paused; true when anything changed.
bool pauseInterruptedWork(ResearchDossier& dossier)
{
    bool changed = false;
    if (isRunning(dossier.status)) {
        dossier.status = ResearchRunStatus::paused;
        changed = true;
    }
    for (ResearchAnalysis& analysis : dossier.analyses) {
        if (analysis.work && isRunning(analysis.work->status)) {
            analysis.work->status = ResearchRunStatus::paused;
            changed = true;
        }
    }
    return changed;
}

bool sameSnapshot(const ResearchSource& a, const ResearchSource& b)
{
    return a.text == b.text && a.digest == b.digest && a.createdAt == b.createdAt
           && a.originalDigest == b.originalDigest && a.originalRelativePath == b.originalRelativePath
           && a.sections == b.sections;
}

// Shared by every repository of the process: two over one folder (the
// store's and a test's) must not take each other's fresh writes for leftovers.
std::chrono::system_clock::time_point firstOpened()
{
    static const auto opened = fileStampNow();
    return opened;
}

} // namespace

ResearchRepository::ResearchRepository(std::optional<QString> root, MoveSourceFile move)
    : m_root(QDir::cleanPath(root ? *root : defaultRoot())), m_move(std::move(move)), m_opened(firstOpened())
{
    if (!m_move) {
        m_move = [root = m_root](const QString& from, const QString& to) {
            researchfiles::moveWithoutReplacing(root, from, to);
        };
    }
}

ResearchRepository& ResearchRepository::shared()
{
    // Kept to the end of the process: its queue may still run at exit.
    static ResearchRepository* repository = new ResearchRepository();
    return *repository;
}

QString ResearchRepository::defaultRoot()
{
    return appDataFolder(QStringLiteral("research")) + QStringLiteral("/research/v1");
}

QString ResearchRepository::pathOf(const QString& relative) const
{
    return m_root + u'/' + relative;
}

QString ResearchRepository::relativeName(const QString& path) const
{
    return researchfiles::shownName(m_root, path);
}

void ResearchRepository::performVoid(std::function<void(ResearchRepository&)> operation,
                                     std::function<void(ResearchDone)> done)
{
    perform([operation = std::move(operation)](ResearchRepository& repository) {
        operation(repository);
        return std::monostate{};
    }, std::move(done));
}

// Storage

void ResearchRepository::prepareStorage()
{
    std::lock_guard lock(m_mutex);
    prepareStorageLocked();
}

void ResearchRepository::prepareStorageLocked()
{
    for (const QString& folder : {m_root, pathOf(sourcesFolder), pathOf(dossiersFolder), pathOf(originalsFolder)})
        researchfiles::makePrivateFolder(m_root, folder);
    if (!m_swept) {
        sweepCrashLeftovers();
        m_swept = true;
    }
    if (researchfiles::exists(pathOf(deletionsFolder)))
        recoverInterruptedDeletions();
}

// No operation is running while storage is prepared and nothing else writes
// these folders, so every temporary found here was left by a process that
// died mid-write. Once per process is enough: only a crash leaves them.
void ResearchRepository::sweepCrashLeftovers()
{
    const auto now = fileStampNow();
    for (const QString& folder : {m_root, pathOf(sourcesFolder), pathOf(dossiersFolder)})
        removeOrphanedTemporaryFilesIn(folder, now);
    const QStringList sources = researchfiles::list(m_root, pathOf(sourcesFolder), true);
    for (const QString& name : researchfiles::list(m_root, pathOf(originalsFolder), true)) {
        if (isHalfMadeOriginal(name) || isOriginalWithoutRecord(name, sources))
            removeLeftover(pathOf(originalsFolder + u'/' + name));
    }
}

// A half-made copy of an original: ".<UUID>.tmp" or ".<UUID>.rtfd".
bool ResearchRepository::isHalfMadeOriginal(const QString& name)
{
    if (!name.startsWith(u'.'))
        return false;
    const QFileInfo info(name.mid(1));
    return (info.suffix() == u"tmp"_qs || info.suffix() == u"rtfd"_qs)
           && researchcoding::parseUuid(info.completeBaseName()).has_value();
}

// A saved original "<UUID>.<ext>" whose source record was never written: an
// import ends by saving the original, then the record, and a process killed
// between the two leaves the copy. A record set aside as unreadable keeps its
// original (its name still begins with the id); so does a copy made since
// this process opened the store, whose record may be on its way.
bool ResearchRepository::isOriginalWithoutRecord(const QString& name, const QStringList& sourceNames) const
{
    const qsizetype dot = name.indexOf(u'.');
    if (dot <= 0 || !researchcoding::parseUuid(name.left(dot)))
        return false;
    const QString recordPrefix = name.left(dot) + u'.';
    if (std::ranges::any_of(sourceNames, [&](const QString& source) { return source.startsWith(recordPrefix); }))
        return false;
    const auto modified = lastModified(pathOf(originalsFolder + u'/' + name));
    return modified && *modified < m_opened;
}

void ResearchRepository::removeLeftover(const QString& path)
{
    try {
        researchfiles::removeItem(m_root, path);
        QuillmarshLog::app.info(u"Research storage: removed %1, left by an interrupted run."_qs.arg(relativeName(path)));
    } catch (const ResearchStorageError&) {
        // Left for the next start; no reader takes it for a record.
    }
}

bool ResearchRepository::takeSetAsideDeletion()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_setAside, false);
}

// Records

template <typename Record>
Record ResearchRepository::readRecord(const QString& path)
{
    QString failure;
    const std::optional<QByteArray> bytes = readRegularFile(path, maximumRecordBytes, FinalLink::follow, &failure);
    if (!bytes)
        throw ResearchStorageError(Code::corruptFile, relativeName(path), failure);
    try {
        return Record::fromJson(json::parseObject(*bytes));
    } catch (const std::exception& error) {
        throw ResearchStorageError(Code::corruptFile, relativeName(path), QString::fromUtf8(error.what()));
    }
}

template <typename Record>
std::vector<Record> ResearchRepository::readRecords(const QString& folder)
{
    std::vector<Record> records;
    for (const QString& name : researchfiles::list(m_root, pathOf(folder), false)) {
        if (!isJsonRecordName(name))
            continue;
        const QString path = pathOf(folder + u'/' + name);
        try {
            records.push_back(readRecord<Record>(path));
        } catch (const ResearchStorageError& error) {
            if (error.code() != Code::corruptFile)
                throw;
            setAsideRecord(path, error);
        }
    }
    return records;
}

// One record that cannot be read (a FIFO or a link loop under a record's
// name, a damaged file) would otherwise refuse every load. It is moved out of
// the records' names, so the others load and nothing overwrites it.
void ResearchRepository::setAsideRecord(const QString& path, const ResearchStorageError& failure)
{
    const QString aside = setAsideUnreadableFile(path, QDateTime::currentDateTimeUtc());
    QuillmarshLog::app.error(u"Research record %1 could not be read and %2: %3"_qs.arg(
        relativeName(path), aside.isEmpty() ? u"was skipped"_qs : u"is kept as "_qs + QFileInfo(aside).fileName(),
        QString::fromUtf8(failure.what())));
}

void ResearchRepository::writeRecord(const QJsonObject& record, const QString& path)
{
    try {
        writeFileAtomically(path, researchcoding::compactText(record), privateFileMode);
    } catch (const AtomicWriteError& error) {
        throw ResearchStorageError(Code::fileSystem, relativeName(path), QString::fromUtf8(error.what()));
    }
    researchfiles::setMode(m_root, path, privateFileMode);
}

ResearchRepository::Contents ResearchRepository::loadAll()
{
    std::lock_guard lock(m_mutex);
    prepareStorageLocked();
    Contents contents;
    contents.sources = readRecords<ResearchSource>(sourcesFolder);
    contents.dossiers = readRecords<ResearchDossier>(dossiersFolder);
    for (ResearchDossier& dossier : contents.dossiers) {
        if (pauseInterruptedWork(dossier)) {
            prepareStorageLocked();
            writeRecord(dossier.toJson(), pathOf(dossiersFolder + u'/' + researchcoding::uuidText(dossier.id) + u".json"_qs));
        }
    }
    std::stable_sort(contents.sources.begin(), contents.sources.end(),
                     [](const ResearchSource& a, const ResearchSource& b) { return a.createdAt > b.createdAt; });
    std::stable_sort(contents.dossiers.begin(), contents.dossiers.end(),
                     [](const ResearchDossier& a, const ResearchDossier& b) { return a.updatedAt > b.updatedAt; });
    return contents;
}

void ResearchRepository::saveSource(const ResearchSource& source)
{
    std::lock_guard lock(m_mutex);
    prepareStorageLocked();
    const QString target = pathOf(sourcesFolder + u'/' + researchcoding::uuidText(source.id) + u".json"_qs);
    if (researchfiles::exists(target) && !sameSnapshot(readRecord<ResearchSource>(target), source))
        throw ResearchFailure(QString::fromLatin1(snapshotChangedMessage));
    writeRecord(source.toJson(), target);
}

std::optional<ResearchSource> ResearchRepository::storedSource(const QUuid& id)
{
    std::lock_guard lock(m_mutex);
    prepareStorageLocked();
    const QString path = pathOf(sourcesFolder + u'/' + researchcoding::uuidText(id) + u".json"_qs);
    if (!researchfiles::exists(path))
        return std::nullopt;
    return readRecord<ResearchSource>(path);
}

void ResearchRepository::saveDossier(const ResearchDossier& dossier)
{
    std::lock_guard lock(m_mutex);
    prepareStorageLocked();
    writeRecord(dossier.toJson(), pathOf(dossiersFolder + u'/' + researchcoding::uuidText(dossier.id) + u".json"_qs));
}

void ResearchRepository::deleteDossier(const QUuid& id)
{
    std::lock_guard lock(m_mutex);
    researchfiles::removeItem(m_root, pathOf(dossiersFolder + u'/' + researchcoding::uuidText(id) + u".json"_qs));
}

// Originals

QString ResearchRepository::saveOriginal(const QString& original, const QUuid& sourceID, const QString& expectedDigest)
{
    std::lock_guard lock(m_mutex);
    prepareStorageLocked();
    const ResearchOriginalSnapshot::Result snapshot = snapshotOf(original);
    if (snapshot.digest != expectedDigest)
        throw ResearchFailure(QString::fromLatin1(originalChangedMessage));
    const QString relative = originalsFolder + u'/' + researchcoding::uuidText(sourceID) + u'.' + originalExtension(original);
    // Hidden, so no reader takes a half-made copy for an original, and the
    // next start sweeps one that a crash left.
    const QString temporary = pathOf(originalsFolder + u"/."_qs + researchcoding::uuidText(QUuid::createUuid())
                                     + (snapshot.isPackage ? u".rtfd"_qs : u".tmp"_qs));
    auto discardTemporary = [&] {
        try {
            researchfiles::removeItem(m_root, temporary);
        } catch (const ResearchStorageError&) {
        }
    };
    try {
        ResearchOriginalSnapshot::copyPackage(snapshot.isPackage, snapshot.byteCount, snapshot.entries, original, temporary);
        if (snapshotOf(temporary).digest != expectedDigest)
            throw ResearchFailure(QString::fromLatin1(originalChangedMessage));
        if (researchfiles::exists(pathOf(relative)))
            throw ResearchFailure(QString::fromLatin1(originalExistsMessage));
        researchfiles::moveWithoutReplacing(m_root, temporary, pathOf(relative));
    } catch (const ResearchStorageError& error) {
        discardTemporary();
        // The move found the name taken after all.
        if (error.code() == Code::fileExists)
            throw ResearchFailure(QString::fromLatin1(originalExistsMessage));
        throw;
    } catch (...) {
        discardTemporary();
        throw;
    }
    return relative;
}

std::optional<QString> ResearchRepository::originalURL(const ResearchSource& source)
{
    std::lock_guard lock(m_mutex);
    return verifiedOriginal(source);
}

void ResearchRepository::removeOriginal(const ResearchSource& source)
{
    std::lock_guard lock(m_mutex);
    if (!source.originalRelativePath)
        return;
    const QString place = originalPlace(source);
    if (researchfiles::isSymbolicLink(m_root, place))
        throw ResearchFailure(QString::fromLatin1(originalUnverifiedMessage));
    researchfiles::removeItem(m_root, place);
}

// The saved original's place when it lies directly in `originals` under a
// name of this source; a refusal otherwise.
QString ResearchRepository::originalPlace(const ResearchSource& source) const
{
    const QString& root = m_root;
    const QString resolved = QDir::cleanPath(root + u'/' + *source.originalRelativePath);
    const QFileInfo info(resolved);
    if (QDir::cleanPath(info.path()) != QDir::cleanPath(root + u"/originals"_qs)
        || !info.fileName().startsWith(researchcoding::uuidText(source.id) + u'.'))
        throw ResearchFailure(QString::fromLatin1(ResearchRepository::originalUnverifiedMessage));
    return resolved;
}

std::optional<QString> ResearchRepository::verifiedOriginal(const ResearchSource& source)
{
    if (!source.originalRelativePath)
        return std::nullopt;
    const QString resolved = originalPlace(source);
    if (researchfiles::isSymbolicLink(m_root, resolved) || !source.originalDigest
        || snapshotOf(resolved).digest != *source.originalDigest)
        throw ResearchFailure(QString::fromLatin1(originalUnverifiedMessage));
    return resolved;
}

std::optional<ResearchSource> ResearchRepository::sourceForOriginal(const QString& originalDigest, const QString& text,
                                                                    std::stop_token token)
{
    std::lock_guard lock(m_mutex);
    prepareStorageLocked();
    const QString textDigest = sha256Hex(text);
    for (const QString& name : researchfiles::list(m_root, pathOf(sourcesFolder), false)) {
        if (!isJsonRecordName(name))
            continue;
        throwIfCancelled(token);
        std::optional<ResearchSource> source;
        try {
            source = readRecord<ResearchSource>(pathOf(sourcesFolder + u'/' + name));
        } catch (const ResearchStorageError& error) {
            if (error.code() != Code::corruptFile)
                throw;
            continue; // the next load sets it aside
        }
        if (source->originalDigest != originalDigest || source->digest != textDigest)
            continue;
        if (verifiedOriginal(*source))
            return source;
    }
    return std::nullopt;
}

// The deletion's own file reads these too.
template ResearchDossier ResearchRepository::readRecord<ResearchDossier>(const QString&);
template SourceDeletionPlan ResearchRepository::readRecord<SourceDeletionPlan>(const QString&);
template std::vector<ResearchDossier> ResearchRepository::readRecords<ResearchDossier>(const QString&);
template ResearchSource ResearchRepository::readRecord<ResearchSource>(const QString&);

} // namespace qm
