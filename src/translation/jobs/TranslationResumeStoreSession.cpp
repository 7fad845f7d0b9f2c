// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationResumeStoreSession.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "base/Json.h"
#include "base/SerialWorkQueue.h"
#include "core/QuillmarshLog.h"
#include "models/ArtifactIntegrity.h"
#include "translation/jobs/StateFolderRemoval.h"
#include "translation/jobs/TranslationResumeError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <system_error>

namespace qm {
namespace {

using Error = TranslationResumeError;

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A recorded file name that names a file directly in the state folder.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"."_qs && name != u".."_qs;
}

// The manifest names every chunk of one output and a chunk file holds one
// piece's translation; files past these are none this store wrote.
constexpr qint64 maximumManifestBytes = 256ll * 1024 * 1024;
constexpr qint64 maximumChunkBytes = 64ll * 1024 * 1024;

bool isPresent(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

std::optional<QString> decodedUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

TranslationResumeStore::Session::Session(const Configuration& configuration, const QString& expectedOutput,
                                         const QString& stateDirectory)
    : m_configuration(configuration)
    , m_expectedOutput(standardizedPath(expectedOutput))
    , m_stateDirectory(stateDirectory.isEmpty() ? TranslationResumeStore::stateDirectory(m_expectedOutput)
                                                : standardizedPath(stateDirectory))
    , m_manifestPath(QDir(m_stateDirectory).filePath(QString::fromLatin1(Manifest::fileName)))
    , m_opened(fileStampNow())
    , m_queue(std::make_unique<SerialWorkQueue>())
{
}

TranslationResumeStore::Session::~Session()
{
    if (m_unsavedChunks == 0)
        return;
    try {
        onQueue([this] { save(); });
    } catch (const std::exception&) {
        // The chunk files stay; no manifest names them, so they are translated again.
    }
}

std::shared_ptr<TranslationResumeStore::Session> TranslationResumeStore::Session::open(
    const Configuration& configuration, const QString& expectedOutput, bool reset, const QString& stateDirectory)
{
    std::shared_ptr<Session> session(new Session(configuration, expectedOutput, stateDirectory));
    session->onQueue([&] { session->openOnQueue(reset); });
    return session;
}

template <typename Work>
auto TranslationResumeStore::Session::onQueue(Work work) -> decltype(work())
{
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    m_queue->post([&task] { task(); });
    return result.get();
}

void TranslationResumeStore::Session::openOnQueue(bool reset)
{
    if (reset)
        removeStateFolder(m_stateDirectory);
    std::optional<Manifest> loaded = loadMatchingManifest();
    if (!loaded)
        removeStateFolder(m_stateDirectory);
    std::filesystem::create_directories(QFile::encodeName(m_stateDirectory).toStdString());
    if (loaded) {
        m_manifest = std::move(*loaded);
        sweepInterruptedWrites();
        return;
    }
    m_manifest = Manifest{};
    m_manifest.configuration = m_configuration;
    save();
}

std::optional<TranslationResumeStore::Manifest> TranslationResumeStore::Session::loadMatchingManifest() const
{
    // State reached through a link is not ours to read or extend.
    if (!isRealFolder(m_stateDirectory) || !isPresent(m_manifestPath))
        return std::nullopt;
    // Read without waiting: a FIFO in the manifest's place would otherwise
    // hold the job for ever.
    QString failure;
    const std::optional<QByteArray> bytes =
        readRegularFile(m_manifestPath, maximumManifestBytes, FinalLink::refuse, &failure);
    try {
        if (!bytes)
            throw json::JsonError(failure.toStdString());
        int skipped = 0;
        Manifest manifest = Manifest::fromJson(json::parseObject(*bytes), &skipped);
        if (skipped > 0)
            QuillmarshLog::translate.error(u"TranslationJob: skipped %1 damaged chunk record(s) in the resume state of %2."_qs
                                               .arg(skipped)
                                               .arg(QFileInfo(m_expectedOutput).fileName()));
        if (manifest.schemaVersion != Manifest::currentSchemaVersion || !(manifest.configuration == m_configuration))
            return std::nullopt;
        return manifest;
    } catch (const json::JsonError& error) {
        QuillmarshLog::translate.error(u"TranslationJob: the resume state of %1 could not be read and starts afresh: %2"_qs
                                           .arg(QFileInfo(m_expectedOutput).fileName(), QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

// A run killed while it wrote a chunk or the manifest leaves the writer's
// temporary, a whole copy of that file. One output has one session at a time,
// so what is older than this one is such a leftover.
void TranslationResumeStore::Session::sweepInterruptedWrites() const
{
    if (const int removed = removeOrphanedTemporaryFilesIn(m_stateDirectory, m_opened))
        QuillmarshLog::translate.info(u"TranslationJob: removed %1 temporary file(s) of interrupted writes beside %2."_qs
                                          .arg(removed)
                                          .arg(QFileInfo(m_expectedOutput).fileName()));
}

void TranslationResumeStore::Session::save()
{
    saveManifest(m_manifest, m_manifestPath);
    m_unsavedChunks = 0;
    m_savedAt = std::chrono::steady_clock::now();
}

void TranslationResumeStore::Session::saveStoredChunks()
{
    constexpr int batch = 64;
    constexpr auto interval = std::chrono::seconds(2);
    ++m_unsavedChunks;
    if (m_unsavedChunks >= batch || std::chrono::steady_clock::now() - m_savedAt >= interval)
        save();
}

TranslationResumeStore::Manifest TranslationResumeStore::Session::manifest()
{
    return onQueue([this] { return m_manifest; });
}

TranslationEngine::ChunkResume TranslationResumeStore::Session::reusableChunks()
{
    return onQueue([this] { return collectReusable(); });
}

bool TranslationResumeStore::Session::isUsable(const QString& name, const CompletedChunk& entry, QString& text) const
{
    if (!isLowerHexDigest(name) || entry.id != name || entry.fileName != name + u".chunk"_qs)
        return false;
    const std::optional<QByteArray> bytes =
        readRegularFile(QDir(m_stateDirectory).filePath(entry.fileName), maximumChunkBytes, FinalLink::refuse);
    if (!bytes || sha256Hex(*bytes) != entry.translatedSHA256)
        return false;
    std::optional<QString> decoded = decodedUtf8(*bytes);
    if (!decoded)
        return false;
    text = std::move(*decoded);
    return true;
}

void TranslationResumeStore::Session::deleteStaleFile(const QString& name, const CompletedChunk& entry) const
{
    if (!isLowerHexDigest(name))
        return; // a name of another shape names no file of ours
    const QString fileName = isPlainFileName(entry.fileName) ? entry.fileName : name + u".chunk"_qs;
    QFile::remove(QDir(m_stateDirectory).filePath(fileName)); // unlinks; a failure is harmless
}

TranslationEngine::ChunkResume TranslationResumeStore::Session::collectReusable()
{
    TranslationEngine::ChunkResume resume;
    QStringList stale;
    for (auto it = m_manifest.completedChunks.cbegin(); it != m_manifest.completedChunks.cend(); ++it) {
        QString text;
        if (isUsable(it.key(), it.value(), text))
            resume.completed.insert(it.key(), text);
        else
            stale.append(it.key());
    }
    if (!stale.isEmpty()) {
        for (const QString& name : stale) {
            deleteStaleFile(name, m_manifest.completedChunks.value(name));
            m_manifest.completedChunks.remove(name);
        }
        try {
            save();
        } catch (const std::exception&) {
            // The pruned manifest is written by the next save that succeeds.
        }
    }
    std::weak_ptr<Session> weak = weak_from_this();
    resume.store = [weak](const Chunk& chunk, const QString& translation) {
        const std::shared_ptr<Session> session = weak.lock();
        if (!session)
            throw CancellationError();
        session->storeChunk(chunk, translation);
    };
    return resume;
}

void TranslationResumeStore::Session::storeChunk(const Chunk& chunk, const QString& translation)
{
    onQueue([&] { store(chunk, translation); });
}

void TranslationResumeStore::Session::store(const Chunk& chunk, const QString& translation)
{
    if (!isLowerHexDigest(chunk.id) || chunkId(chunk.index, chunk.total, chunk.source, chunk.separator) != chunk.id)
        throw Error(Error::Code::invalidFileName);
    const QString fileName = chunk.id + u".chunk"_qs;
    const QByteArray bytes = translation.toUtf8();
    writeFileAtomically(QDir(m_stateDirectory).filePath(fileName), bytes, privateFileMode);
    m_manifest.completedChunks.insert(chunk.id, CompletedChunk{chunk.id, chunk.index, chunk.total,
                                                               sha256Hex(chunk.source.toUtf8()), sha256Hex(bytes),
                                                               fileName});
    m_manifest.completedOutput.reset();
    saveStoredChunks();
}

std::optional<QString> TranslationResumeStore::Session::hasVerifiedOutput()
{
    return onQueue([this] { return verifiedOutput(); });
}

std::optional<QString> TranslationResumeStore::Session::verifiedOutput()
{
    if (!m_manifest.completedOutput)
        return std::nullopt;
    const CompletedOutput recorded = *m_manifest.completedOutput;
    const QString path = standardizedPath(recorded.path);
    bool verifies = false;
    if (isSameOutput(path, m_expectedOutput)) {
        const QFileInfo info(path);
        try {
            verifies = info.exists() && info.isFile() && info.size() == recorded.byteCount
                       && fileSHA256(path) == recorded.sha256;
        } catch (const std::exception&) {
            verifies = false;
        }
    }
    if (verifies)
        return path;
    m_manifest.completedOutput.reset();
    try {
        save();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void TranslationResumeStore::Session::clearCompletedOutput()
{
    onQueue([this] {
        if (!m_manifest.completedOutput)
            return;
        m_manifest.completedOutput.reset();
        save();
    });
}

void TranslationResumeStore::Session::recordCompletedOutput(const QString& outputPath)
{
    onQueue([&] { record(outputPath); });
}

void TranslationResumeStore::Session::record(const QString& outputPath)
{
    const QString path = standardizedPath(outputPath);
    if (!isSameOutput(path, m_expectedOutput))
        throw Error(Error::Code::invalidFileName);
    struct stat attributes {};
    if (::stat(QFile::encodeName(path).constData(), &attributes) != 0)
        throw std::system_error(errno, std::generic_category(), "stat");
    if (!S_ISREG(attributes.st_mode))
        throw Error(Error::Code::readUnknown); // only a regular file has a byte count to record
    const QString digest = fileSHA256(path);
    m_manifest.completedOutput = CompletedOutput{path, static_cast<qint64>(attributes.st_size), digest};
    save();
}

} // namespace qm
