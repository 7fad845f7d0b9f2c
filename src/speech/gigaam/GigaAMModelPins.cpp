// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMModelPins.h"

#include "core/ConfigurationFile.h"

namespace qm {

namespace {

// Reads the pins from JSON, one model family at a time. Qt's conversions give an empty object or
// string for a mistyped value, so nothing here fails on one: a digest written as a number stays in
// the table under its path, as an empty string.
GigaAMModelPins::Family familyFromJson(const QJsonValue& value)
{
    GigaAMModelPins::Family family;
    const QJsonObject object = value.toObject();
    family.repository = object.value(u"repository").toString();
    const QJsonObject digests = object.value(u"sha256").toObject();
    for (auto it = digests.begin(); it != digests.end(); ++it)
        family.sha256.insert(it.key(), it.value().toString());
    return family;
}

} // namespace

GigaAMModelPins GigaAMModelPins::fromJson(const QJsonObject& object)
{
    return GigaAMModelPins{familyFromJson(object.value(u"russian")), familyFromJson(object.value(u"multilingual"))};
}

GigaAMModelPins GigaAMModelPins::read(const QString& path)
{
    return fromJson(readConfigurationFile(path, u"GigaAM model pins"_qs));
}

const GigaAMModelPins& GigaAMModelPins::bundled()
{
    // The first caller reads the resource; concurrent first callers wait for it.
    static const GigaAMModelPins pins = fromJson(readBundledConfiguration(resourceName, u"GigaAM model pins"_qs));
    return pins;
}

} // namespace qm
