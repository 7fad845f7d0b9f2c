// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMModelPins.h"

#include "base/Json.h"
#include "core/ApplicationResources.h"
#include "core/QuillmarshLog.h"

#include <QFile>

namespace qm {

namespace {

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
    QFile file(path);
    if (!file.exists())
        return {};
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        return fromJson(json::parseObject(file.readAll()));
    } catch (const std::exception& error) {
        QuillmarshLog::transcribe.error(u"GigaAM model pins could not be read: "_qs + QString::fromUtf8(error.what()));
        return {};
    }
}

const GigaAMModelPins& GigaAMModelPins::bundled()
{
    static const GigaAMModelPins pins = [] {
        const auto path = ApplicationResources::url(QString::fromLatin1(resourceName), u"json"_qs);
        return path ? read(*path) : GigaAMModelPins{};
    }();
    return pins;
}

} // namespace qm
