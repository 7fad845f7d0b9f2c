// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/EPUBCompletionProvenance.h"

#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/JsonFields.h"
#include "documents/repack/RepackError.h"
#include "models/ArtifactIntegrity.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace qm::DocumentRepacker {

namespace {

// A record is a few hundred bytes; anything far larger is not one.
constexpr qint64 maximumRecordBytes = 1'048'576;

std::optional<QJsonObject> readRecordObject(const QString& path)
{
    const std::optional<QByteArray> bytes = readRegularFile(path, maximumRecordBytes, FinalLink::follow);
    if (!bytes)
        return std::nullopt;
    // Malformed JSON becomes "no record", so callers treat a damaged file like a missing one.
    try {
        return json::parseObject(*bytes);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

// Adds nothing between context and cause, so failureContext must bring its own ": ".
void writeRecord(const QJsonObject& record, const QString& path, const QString& failureContext)
{
    try {
        writeFileAtomically(path, json::write(record), 0644);
    } catch (const std::exception& failure) {
        throw Error::repackFailed(failureContext + QString::fromUtf8(failure.what()));
    }
}

} // namespace

QJsonObject EPUBCompletionProvenance::toJson() const
{
    return {{QStringLiteral("schemaVersion"), schemaVersion},
            {QStringLiteral("identity"), identity.toJson()},
            {QStringLiteral("outputSHA256"), outputSHA256}};
}

EPUBCompletionProvenance EPUBCompletionProvenance::fromJson(const QJsonObject& object)
{
    EPUBCompletionProvenance record;
    const qint64 version = json::requireInt(object, QStringLiteral("schemaVersion"));
    // A plain cast could wrap: 4,294,967,298 would become 2 and might pass for a real version.
    // Clamped, it becomes 2,147,483,647, and anything below -1 becomes -1.
    record.schemaVersion = int(std::clamp<qint64>(version, -1, std::numeric_limits<int>::max()));
    record.identity = EPUBResumeIdentity::fromJson(json::requireObject(object, QStringLiteral("identity")));
    record.outputSHA256 = json::requireString(object, QStringLiteral("outputSHA256"));
    return record;
}

QString stableHash(const QString& text)
{
    quint64 hash = 5381;
    // The cast to quint8 keeps bytes from 0x80 up positive where char is signed, so names agree
    // across platforms. For "a": 5381 × 33 + 97 = 177670, which is "3t3a" in base 36; an empty
    // text gives "45h".
    for (const char byte : text.toUtf8())
        hash = hash * 33 + quint8(byte);
    return QString::number(hash, 36);
}

QString standardizedPath(const QString& path)
{
    // Works on the text of the path, so the file need not exist and symbolic links are not
    // resolved: two routes to one file through a link stay different.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void saveResumeManifest(const EPUBResumeIdentity& identity, const QString& path, const QString& failureContext)
{
    writeRecord(identity.toJson(), path, failureContext + QStringLiteral(": "));
}

std::optional<EPUBResumeIdentity> readResumeManifest(const QString& path)
{
    const std::optional<QJsonObject> object = readRecordObject(path);
    if (!object)
        return std::nullopt;
    try {
        return EPUBResumeIdentity::fromJson(*object);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

void writeEPUBCompletion(const EPUBResumeIdentity& identity, const QString& recordPath, const QString& outputFolder)
{
    EPUBCompletionProvenance record;
    record.identity = identity;
    const QString output = standardizedPath(identity.outputPath);
    // Hashed before the record is written, so a failed hash leaves no new record. outputFolder
    // changes only where the bytes are read; the record still names the identity's own output
    // path.
    record.outputSHA256 = ArtifactIntegrity::sha256OfFile(
        outputFolder.isEmpty() ? output : outputFolder + u'/' + QFileInfo(output).fileName());
    writeRecord(record.toJson(), recordPath, QStringLiteral("could not write EPUB completion provenance: "));
}

bool verifyEPUBCompletion(const QString& recordPath, const EPUBResumeIdentity& identity)
{
    const std::optional<QJsonObject> object = readRecordObject(recordPath);
    if (!object)
        return false;
    try {
        const EPUBCompletionProvenance record = EPUBCompletionProvenance::fromJson(*object);
        // The cheap comparisons come first, so a record of another job or schema is turned down
        // without hashing the whole book.
        if (record.schemaVersion != EPUBCompletionProvenance().schemaVersion || !(record.identity == identity))
            return false;
        const QString output = standardizedPath(identity.outputPath);
        if (!QFileInfo::exists(output))
            return false;
        return ArtifactIntegrity::sha256OfFile(output) == record.outputSHA256;
    } catch (...) {
        return false;
    }
}

} // namespace qm::DocumentRepacker
