// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/repack/EPUBResumeIdentity.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm::DocumentRepacker {

// The completion record of a finished book: the run's identity bound to the
// SHA-256 of its finished output. The translation jobs test it before a book
// job, and the result-deletion planner reads it with the same keys.
struct EPUBCompletionProvenance {
    int schemaVersion = EPUBResumeIdentity::currentSchemaVersion;
    EPUBResumeIdentity identity;
    QString outputSHA256;

    QJsonObject toJson() const;
    // Throws json::JsonError when a field is missing or of another type.
    static EPUBCompletionProvenance fromJson(const QJsonObject& object);

    bool operator==(const EPUBCompletionProvenance& other) const = default;
};

// A short, stable lower-case base-36 name for a text: djb2 (h = h × 33 + b
// over its UTF-8 bytes from 5381, modulo 2^64), most significant digit first.
QString stableHash(const QString& text);

// A path made absolute and standardized ("." and ".." resolved, no trailing
// separator), as records and folders compare paths.
QString standardizedPath(const QString& path);

// Writes the identity as pretty-printed, sorted-key JSON to `path`
// atomically. Throws Error `repackFailed` with `failureContext`, ": " and the
// cause.
void saveResumeManifest(const EPUBResumeIdentity& identity, const QString& path, const QString& failureContext);

// The identity stored at `path`, or none when the file is missing, unreadable
// or not an identity.
std::optional<EPUBResumeIdentity> readResumeManifest(const QString& path);

// Hashes the identity's output and writes the completion record to
// `recordPath` atomically. `outputFolder`, when given, is the path the output
// is read through instead of its own folder (see resumeLocations). A hashing
// failure reaches the caller unchanged and writes nothing; a failed write is
// Error `repackFailed`.
void writeEPUBCompletion(const EPUBResumeIdentity& identity, const QString& recordPath,
                         const QString& outputFolder = QString());

// Whether the record at `recordPath` proves that the output of exactly this
// identity is complete and unchanged. Never throws.
bool verifyEPUBCompletion(const QString& recordPath, const EPUBResumeIdentity& identity);

} // namespace qm::DocumentRepacker
