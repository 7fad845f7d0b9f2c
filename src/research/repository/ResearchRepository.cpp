// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/repository/ResearchRepository.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "base/Json.h"
#include "core/AppFolders.h"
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

} // namespace

ResearchRepository::ResearchRepository(std::optional<QString> root, MoveSourceFile move)
    : m_root(QDir::cleanPath(root ? *root : defaultRoot())), m_move(std::move(move))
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
    // A half-made copy of an original: ".<UUID>.tmp" or ".<UUID>.rtfd".
    for (const QString& name : researchfiles::list(m_root, pathOf(originalsFolder), true)) {
        if (!name.startsWith(u'.'))
            continue;
        const QFileInfo info(name.mid(1));
        if ((info.suffix() == u"tmp"_qs || info.suffix() == u"rtfd"_qs)
            && researchcoding::parseUuid(info.completeBaseName())) {
            try {
                researchfiles::removeItem(m_root, pathOf(originalsFolder + u'/' + name));
            } catch (const ResearchStorageError&) {
                // Left for the next start; it is hidden from every reader.
            }
        }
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
        if (isJsonRecordName(name))
            records.push_back(readRecord<Record>(pathOf(folder + u'/' + name)));
    }
    return records;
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
        const auto source = readRecord<ResearchSource>(pathOf(sourcesFolder + u'/' + name));
        if (source.originalDigest != originalDigest || source.digest != textDigest)
            continue;
        if (verifiedOriginal(source))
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
