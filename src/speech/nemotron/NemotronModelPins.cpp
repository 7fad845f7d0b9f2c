// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronModelPins.h"

#include "base/Json.h"
#include "core/ConfigurationFile.h"

namespace qm {

// Builds the table of expected sizes and digests from JSON and tells whether it can serve for
// verification. Files given by path and the bundled resource both pass through fromJson, which
// keeps incomplete entries; a single unpinned entry then makes the whole table count as empty.
bool NemotronModelPins::isEmpty() const
{
    return files.isEmpty()
        || std::any_of(files.begin(), files.end(), [](const auto& artifact) { return !artifact.isPinned(); });
}

NemotronModelPins NemotronModelPins::fromJson(const QJsonObject& object)
{
    NemotronModelPins pins;
    const QJsonObject files = object.value(u"files").toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // A missing digest becomes an empty string and a missing size 0, so a damaged entry stays
        // visible to isEmpty instead of silently dropping out.
        pins.files.insert(it.key(), SupplyChainManifest::Artifact{it.key(), it.key(),
                                                                  entry.value(u"sha256").toString(),
                                                                  json::int64Value(entry, u"byteCount"_qs).value_or(0)});
    }
    return pins;
}

NemotronModelPins NemotronModelPins::read(const QString& path)
{
    return fromJson(readConfigurationFile(path, u"Streaming model pins"_qs));
}

const NemotronModelPins& NemotronModelPins::bundled()
{
    static const NemotronModelPins pins = fromJson(readBundledConfiguration(resourceName, u"Streaming model pins"_qs));
    return pins;
}

} // namespace qm
