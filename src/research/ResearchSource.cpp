// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchSource.h"

#include "models/SHA256Digest.h"
#include "research/ResearchCoding.h"

#include <algorithm>

namespace qm {

using namespace researchcoding;

QJsonObject ResearchSource::toJson() const
{
    QJsonObject out{{"id", uuidText(id)},
                    {"displayName", displayName},
                    {"text", text},
                    {"digest", digest},
                    {"createdAt", createdAt},
                    {"importNote", importNote},
                    {"bibliography", bibliography.toJson()},
                    {"sections", recordArray(sections)},
                    {"warnings", stringArray(warnings)}};
    if (originalDigest)
        out.insert("originalDigest", *originalDigest);
    if (originalRelativePath)
        out.insert("originalRelativePath", *originalRelativePath);
    return out;
}

ResearchSource ResearchSource::fromJson(const QJsonObject& object)
{
    ResearchSource source;
    source.id = requireUuid(object, "id");
    source.displayName = json::requireString(object, "displayName");
    source.text = json::requireString(object, "text");
    source.digest = json::requireString(object, "digest");
    source.createdAt = requireDate(object, "createdAt");
    source.importNote = json::optionalString(object, "importNote").value_or(QString());
    source.originalDigest = json::optionalString(object, "originalDigest");
    if (const QJsonValue bibliography = object.value("bibliography"); !bibliography.isUndefined() && !bibliography.isNull())
        source.bibliography = ResearchBibliography::fromJson(json::requireObject(object, "bibliography"));
    source.sections = optionalRecordList<ResearchSourceSection>(object, "sections").value_or(std::vector<ResearchSourceSection>{});
    source.warnings = optionalStringList(object, "warnings").value_or(QStringList());
    source.originalRelativePath = json::optionalString(object, "originalRelativePath");

    const qint64 length = source.text.size();
    const bool sectionsFit = std::all_of(source.sections.begin(), source.sections.end(), [&](const ResearchSourceSection& s) {
        return s.startUTF16Offset >= 0 && s.endUTF16Offset >= s.startUTF16Offset && length >= s.endUTF16Offset;
    });
    if (!sectionsFit)
        throw ResearchDecodeError("sections", invalidSectionMessage);
    if (sha256Hex(source.text) != source.digest)
        throw ResearchDecodeError("digest", digestMismatchMessage);
    return source;
}

bool ResearchSource::operator==(const ResearchSource& other) const
{
    return id == other.id && sameText(displayName, other.displayName) && sameText(text, other.text)
           && sameText(digest, other.digest) && createdAt == other.createdAt && sameText(importNote, other.importNote)
           && sameText(originalDigest, other.originalDigest) && bibliography == other.bibliography
           && sections == other.sections && sameText(warnings, other.warnings)
           && sameText(originalRelativePath, other.originalRelativePath);
}

size_t qHash(const ResearchSource& source, size_t seed)
{
    return hashOf(source.toJson(), seed);
}

} // namespace qm
