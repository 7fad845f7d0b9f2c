// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchBibliography.h"

#include "research/ResearchCoding.h"

namespace qm {

using researchcoding::sameText;

QJsonObject ResearchBibliography::toJson() const
{
    return {{"title", title}, {"author", author}, {"publication", publication}, {"language", language}};
}

ResearchBibliography ResearchBibliography::fromJson(const QJsonObject& object)
{
    return {json::requireString(object, "title"), json::requireString(object, "author"),
            json::requireString(object, "publication"), json::requireString(object, "language")};
}

bool ResearchBibliography::operator==(const ResearchBibliography& other) const
{
    return sameText(title, other.title) && sameText(author, other.author)
           && sameText(publication, other.publication) && sameText(language, other.language);
}

} // namespace qm
