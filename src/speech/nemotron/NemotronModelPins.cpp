// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronModelPins.h"

#include "base/Json.h"
#include "core/ApplicationResources.h"
#include "core/QuillmarshLog.h"

#include <QFile>

namespace qm {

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
        pins.files.insert(it.key(), SupplyChainManifest::Artifact{it.key(), it.key(),
                                                                  entry.value(u"sha256").toString(),
                                                                  json::int64Value(entry, u"byteCount"_qs).value_or(0)});
    }
    return pins;
}

NemotronModelPins NemotronModelPins::read(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        return fromJson(json::parseObject(file.readAll()));
    } catch (const std::exception& error) {
        QuillmarshLog::transcribe.error(u"Streaming model pins could not be read: "_qs
                                        + QString::fromUtf8(error.what()));
        return {};
    }
}

const NemotronModelPins& NemotronModelPins::bundled()
{
    static const NemotronModelPins pins = [] {
        const auto path = ApplicationResources::url(QString::fromLatin1(resourceName), u"json"_qs);
        return path ? read(*path) : NemotronModelPins{};
    }();
    return pins;
}

} // namespace qm
