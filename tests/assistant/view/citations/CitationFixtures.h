// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGCitation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm::test {

// These helpers make the raw material of the citation tests: files with known bytes, and citations
// to check against them; this one gives SHA-256 as 64 lower-case hex digits.
inline QString hexDigest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncating lets a test swap a file's content in place, and leaving the scope closes the
    // file.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A citation of `kind` named `name`, with an id of the stored form.
inline AssistantRAGCitation citation(std::optional<AssistantRAGSource::Kind> kind, const QString& name = u"Atlas"_qs)
{
    AssistantRAGCitation made;
    // Five characters plus 64 digits; a fresh UUID makes ids differ.
    made.id = u"cite_"_qs + hexDigest(QUuid::createUuid().toByteArray());
    made.sourceName = name;
    made.sourceKind = kind;
    made.excerpt = u"  The river is 4.5 km wide.\n"_qs;
    return made;
}

} // namespace qm::test
