// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchSourceSection.h"

#include "research/ResearchCoding.h"

namespace qm {

using namespace researchcoding;

QJsonObject ResearchSourceSection::toJson() const
{
    QJsonObject out{{"title", title}, {"startUTF16Offset", startUTF16Offset}, {"endUTF16Offset", endUTF16Offset}};
    if (page)
        out.insert("page", *page);
    if (originalPath)
        out.insert("originalPath", *originalPath);
    return out;
}

ResearchSourceSection ResearchSourceSection::fromJson(const QJsonObject& object)
{
    return {json::requireString(object, "title"), json::requireInt(object, "startUTF16Offset"),
            json::requireInt(object, "endUTF16Offset"), optionalInt(object, "page"),
            json::optionalString(object, "originalPath")};
}

bool ResearchSourceSection::operator==(const ResearchSourceSection& other) const
{
    return sameText(title, other.title) && startUTF16Offset == other.startUTF16Offset
           && endUTF16Offset == other.endUTF16Offset && page == other.page
           && sameText(originalPath, other.originalPath);
}

} // namespace qm
