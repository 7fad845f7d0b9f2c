// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicModelPins.h"

#include "core/ConfigurationFile.h"

namespace qm {

SupertonicModelPins SupertonicModelPins::fromJson(const QJsonObject& object)
{
    SupertonicModelPins pins;
    const QJsonObject digests = object.value(u"sha256").toObject();
    for (auto it = digests.begin(); it != digests.end(); ++it)
        pins.sha256.insert(it.key(), it.value().toString());
    return pins;
}

const SupertonicModelPins& SupertonicModelPins::bundled()
{
    static const SupertonicModelPins pins =
        fromJson(readBundledConfiguration(resourceName, QStringLiteral("Supertonic model pins")));
    return pins;
}

SupplyChainManifest::ArtifactSet SupertonicModelPins::artifacts() const
{
    SupplyChainManifest::ArtifactSet set = SupplyChainManifest::supertonicArtifacts();
    for (auto it = set.begin(); it != set.end(); ++it)
        it->sha256 = sha256.value(it.key());
    return set;
}

} // namespace qm
