// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/VoiceReferenceStore.h"

#include "base/IsoDate.h"
#include "base/PrivateFolder.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "platform/media/LibavHandles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

namespace qm {

namespace {

// Keeps one voice recording in a private folder, described by a metadata.json beside it. The
// constructor prepares the folder and loads the metadata; a failure there is logged and kept as
// the last error, and the store then holds no reference. Loading parses the JSON, derives the
// audio path from it, checks the recording and tightens the permissions. synthesisReference()
// works from the metadata in memory and checks the path and readability again, without decoding
// the audio a second time.
constexpr mode_t privateFileMode = 0600;

// encodeName() gives the path in the byte form the file system calls expect. A failed chmod is an
// error, so loading does not go on with looser permissions.
void restrict(const QString& path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        throw std::runtime_error("Could not restrict the permissions of " + path.toStdString());
}

void ensureDirectory(const QString& root)
{
    if (!createPrivateFolder(root))
        throw std::runtime_error("Could not create " + root.toStdString());
    // Runs for a folder that was already there too, whose mode may be wider.
    restrict(root, privateFolderMode);
}

bool isReadable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

} // namespace

// The text given to the base class is a fixed label; the words for the user come from
// description().
VoiceReferenceStore::StoreError::StoreError(Kind kind, double limit)
    : std::runtime_error("voice reference"), m_kind(kind), m_limit(limit)
{
}

QString VoiceReferenceStore::StoreError::description() const
{
    // The limit is in bytes, seconds or characters, depending on the kind. The cast drops any
    // fraction, so 1.9 would read as "1".
    const QString whole = QString::number(static_cast<long long>(m_limit));
    switch (m_kind) {
    case Kind::tooLarge:
        // The number goes in after the lookup, so the lookup key stays constant and a translation
        // can place "%@" where its grammar wants it.
        return localized(QStringLiteral("The voice reference is too large. Choose a file up to %@."))
            .replace(QStringLiteral("%@"), localizedDataSize(static_cast<qint64>(m_limit)));
    case Kind::tooShort:
        return localized(QStringLiteral("The voice reference must be at least %@ second long.")).replace(QStringLiteral("%@"), whole);
    case Kind::tooLong:
        return localized(QStringLiteral("The voice reference must be no longer than %@ seconds.")).replace(QStringLiteral("%@"), whole);
    case Kind::transcriptTooLong:
        return localized(QStringLiteral("The reference transcript must be %@ characters or fewer.")).replace(QStringLiteral("%@"), whole);
    case Kind::unavailable:
        return localized(QStringLiteral("The selected audio file is no longer available."));
    case Kind::empty:
        return localized(QStringLiteral("The selected audio file is empty."));
    case Kind::unreadableAudio:
        return localized(QStringLiteral(
            "Quillmarsh could not read this audio file. Choose WAV, M4A, MP3, FLAC, or another readable audio file."));
    case Kind::invalidStoredReference:
        return localized(QStringLiteral("The stored voice reference is missing or invalid. Select it again."));
    }
    return {};
}

VoiceReferenceStore::Metadata VoiceReferenceStore::Metadata::fromJson(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Catches text that does not parse as well as valid JSON of another shape, such as an array.
    if (!document.isObject())
        throw std::runtime_error("metadata.json is not a JSON object: " + parseError.errorString().toStdString());
    const QJsonObject object = document.object();
    // Throws an error that names the key. Each field is checked before it is read, because the Qt
    // conversions give a default for a wrong type instead of failing.
    const auto require = [&](const char* key, bool ok) {
        if (!ok)
            throw std::runtime_error(std::string("metadata.json has no valid \"") + key + "\"");
    };
    Metadata metadata;
    const QJsonValue schema = object.value(QStringLiteral("schemaVersion"));
    // JSON numbers arrive as doubles, so 1.0 passes and 1.5 is refused.
    require("schemaVersion", schema.isDouble() && schema.toDouble() == std::floor(schema.toDouble()));
    metadata.schemaVersion = schema.toInt();
    require("storedFileName", object.value(QStringLiteral("storedFileName")).isString());
    metadata.storedFileName = object.value(QStringLiteral("storedFileName")).toString();
    require("originalFileName", object.value(QStringLiteral("originalFileName")).isString());
    metadata.originalFileName = object.value(QStringLiteral("originalFileName")).toString();
    require("byteCount", object.value(QStringLiteral("byteCount")).isDouble());
    metadata.byteCount = static_cast<qint64>(object.value(QStringLiteral("byteCount")).toDouble());
    require("durationSeconds", object.value(QStringLiteral("durationSeconds")).isDouble());
    metadata.durationSeconds = object.value(QStringLiteral("durationSeconds")).toDouble();
    const QJsonValue imported = object.value(QStringLiteral("importedAt"));
    const std::optional<QDateTime> at = imported.isString() ? isodate::parse(imported.toString()) : std::nullopt;
    // A missing, mistyped or unparsable date leaves `at` empty, so this check has to come before
    // the dereference below.
    require("importedAt", at.has_value());
    metadata.importedAt = *at;
    const QJsonValue text = object.value(QStringLiteral("referenceText"));
    // The one optional field: it may be absent or null, but a number or an object is refused.
    require("referenceText", text.isUndefined() || text.isNull() || text.isString());
    if (text.isString())
        metadata.referenceText = text.toString();
    return metadata;
}

QString VoiceReferenceStore::defaultRoot()
{
    return appDataFolder(QStringLiteral("voice-reference")) + QStringLiteral("/voice-reference/v1");
}

VoiceReferenceStore::VoiceReferenceStore(const QString& root, QObject* parent)
    : QObject(parent), m_root(root.isEmpty() ? defaultRoot() : root)
{
    // Nothing derived from std::exception leaves this block, so a damaged reference does not stop
    // the store from being built.
    try {
        ensureDirectory(m_root);
        // StoreError is also a std::exception, so its handler has to come first. It has its own
        // text for the user, while other errors are first turned into one.
        m_metadata = loadMetadata();
    } catch (const StoreError& error) {
        m_metadata.reset();
        QuillmarshLog::listen.error(QStringLiteral("VoiceReferenceStore: could not load stored reference: ") + error.description());
        m_lastError = error.description();
    } catch (const std::exception& error) {
        m_metadata.reset();
        // A reader's or the decoder's own words: the cause they name is read
        // here, once, and kept beside the text shown.
        const CausedFailure failure = causedFailureOfWords(QString::fromUtf8(error.what()));
        QuillmarshLog::listen.error(QStringLiteral("VoiceReferenceStore: could not load stored reference: ")
                                    + failure.message);
        m_lastError = userFacingErrorMessage(failure, QStringLiteral("Voice error — using the system voice instead."));
        m_lastErrorCause = failure.cause;
    }
}

VoiceReferenceStore& VoiceReferenceStore::shared()
{
    // Created on the first call and not deleted, so its destructor does not run while the program
    // shuts down.
    static VoiceReferenceStore* store = new VoiceReferenceStore;
    return *store;
}

std::optional<VoiceReferenceStore::Metadata> VoiceReferenceStore::loadMetadata() const
{
    const QString metadataPath = m_root + QStringLiteral("/metadata.json");
    // Having no metadata is the normal state before a reference is stored, so it is not an error.
    if (!QFileInfo::exists(metadataPath))
        return std::nullopt;
    QFile file(metadataPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Could not read " + metadataPath.toStdString());
    const Metadata metadata = Metadata::fromJson(file.readAll());
    const std::optional<QString> audio = audioPath(metadata);
    if (!audio || !isReadable(*audio))
        throw StoreError(StoreError::Kind::invalidStoredReference);
    // Called for its exceptions; the size and length it returns are not used here.
    validateAudio(*audio);
    // Permissions are set once the reference has passed its checks, for the folder and both files.
    ensureDirectory(m_root);
    restrict(*audio, privateFileMode);
    restrict(metadataPath, privateFileMode);
    return metadata;
}

std::optional<QString> VoiceReferenceStore::audioPath(const Metadata& metadata) const
{
    const QString& name = metadata.storedFileName;
    // One path component inside the folder, never a path that leaves it.
    if (metadata.schemaVersion != 1 || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral(".")
        || name == QStringLiteral(".."))
        return std::nullopt;
    const QString path = QDir::cleanPath(m_root + QLatin1Char('/') + name);
    // Compares the file's parent with the root, both cleaned and absolute, so a relative root or a
    // trailing slash makes no difference. For a root "/data/v1/", the name "a.wav" has the parent
    // "/data/v1" and passes.
    if (QFileInfo(path).absolutePath() != QDir::cleanPath(QFileInfo(m_root).absoluteFilePath()))
        return std::nullopt;
    return path;
}

std::pair<qint64, double> VoiceReferenceStore::validateAudio(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw StoreError(StoreError::Kind::unavailable);
    // The size is tested before the file is opened as audio, so an empty or too large file costs
    // no decoding work. A file of exactly the largest size is accepted.
    const qint64 size = info.size();
    if (size < 1)
        throw StoreError(StoreError::Kind::empty);
    if (size > largestAudioBytes)
        throw StoreError(StoreError::Kind::tooLarge, double(largestAudioBytes));
    double seconds = 0;
    // Errors from the media library come out as unreadableAudio, so callers get a StoreError with
    // words for the user.
    try {
        const LibavInput input = openLibavInput(path);
        const int index = firstLibavStream(input.get(), AVMEDIA_TYPE_AUDIO);
        if (index < 0 || input->streams[index]->codecpar->sample_rate <= 0)
            throw StoreError(StoreError::Kind::unreadableAudio);
        seconds = libavStreamSeconds(input.get(), input->streams[index]);
    } catch (const StoreError&) {
        throw;
    } catch (const std::exception&) {
        throw StoreError(StoreError::Kind::unreadableAudio);
    }
    // The finite test is needed because a NaN compares false with everything and would pass the
    // limits below. A length exactly at either limit is accepted.
    if (!std::isfinite(seconds) || seconds <= 0)
        throw StoreError(StoreError::Kind::unreadableAudio);
    if (seconds < shortestSeconds)
        throw StoreError(StoreError::Kind::tooShort, shortestSeconds);
    if (seconds > longestSeconds)
        throw StoreError(StoreError::Kind::tooLong, longestSeconds);
    return {size, seconds};
}

std::optional<VoiceReferenceStore::SynthesisReference> VoiceReferenceStore::synthesisReference(bool cloningEnabled) const
{
    // With cloning off, a stored reference stays unused but is not removed.
    if (!cloningEnabled || !m_metadata)
        return std::nullopt;
    const std::optional<QString> audio = audioPath(*m_metadata);
    // Checked again at each call, because the file may have gone since it was loaded. The caller
    // then gets no reference, not an exception.
    if (!audio || !isReadable(*audio))
        return std::nullopt;
    return SynthesisReference{*audio, m_metadata->referenceText};
}

bool hasUsableVoiceReference(bool cloningConsent)
{
    // The first use of shared() builds the store, so this call may read the disk and check the
    // audio.
    return VoiceReferenceStore::shared().synthesisReference(cloningConsent).has_value();
}

} // namespace qm
