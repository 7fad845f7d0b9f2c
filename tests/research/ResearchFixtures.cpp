// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFixtures.h"

#include "base/Json.h"
#include "models/SHA256Digest.h"

namespace qm::test {

ResearchSource researchSource(const QString& text, const QString& idText)
{
    ResearchSource source;
    source.id = QUuid::fromString(idText);
    source.displayName = "notes.txt";
    source.text = text;
    source.digest = sha256Hex(text);
    source.createdAt = 60;
    return source;
}

ResearchDossier researchDossier(const std::vector<ResearchSource>& sources)
{
    ResearchDossier dossier;
    dossier.id = QUuid::fromString(QStringLiteral("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"));
    dossier.title = "Rivers";
    dossier.topic = "rivers in the novel";
    for (const ResearchSource& source : sources)
        dossier.sourceIDs.push_back(source.id);
    dossier.createdAt = 120.5;
    dossier.updatedAt = 120.5;
    return dossier;
}

QJsonObject objectOf(const QByteArray& json)
{
    return json::parseObject(json);
}

} // namespace qm::test
