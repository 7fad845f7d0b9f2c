// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace qm::DocumentRepacker {

// The identity of one EPUB book run: the exact source file, the output and the
// translation settings. Its canonical text names the run's scratch and state
// folders, so a changed source or changed settings lead to fresh folders.
struct EPUBResumeIdentity {
    static constexpr int currentSchemaVersion = 3;

    int schemaVersion = currentSchemaVersion;
    QString sourcePath;
    qint64 sourceSize = 0;
    qint64 sourceModificationTimeMicroseconds = 0;
    QString sourceSHA256;
    QString outputPath;
    QString sourceLanguage;
    QString targetLanguage;
    QString model;
    QString runtimeIdentity;
    QString style;
    bool thinking = false;

    // Each field as text with its UTF-8 byte length in front ("7:/b.epub"),
    // joined by "|".
    QString canonicalString() const;

    // Every field under its own name (the writer sorts the keys).
    QJsonObject toJson() const;
    // Throws json::JsonError when a field is missing or of another type;
    // members that are not fields are ignored.
    static EPUBResumeIdentity fromJson(const QJsonObject& object);

    // All twelve fields; texts compared after canonical composition, so
    // equivalent spellings of one name are equal.
    bool operator==(const EPUBResumeIdentity& other) const;
};

} // namespace qm::DocumentRepacker
