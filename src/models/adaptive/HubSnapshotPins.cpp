// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/HubSnapshotPins.h"

#include "core/ConfigurationFile.h"

namespace qm {

namespace {

QString snapshotKey(const QString& repository, const QString& revision)
{
    return repository + u'@' + revision;
}

QList<HubSnapshotPins::File> filesFromJson(const QJsonObject& object)
{
    QList<HubSnapshotPins::File> files;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonObject pin = it.value().toObject();
        files.append({it.key(), pin.value(u"bytes").toInteger(-1), pin.value(u"sha256").toString()});
    }
    return files;
}

} // namespace

HubSnapshotPins HubSnapshotPins::fromJson(const QJsonObject& object)
{
    HubSnapshotPins pins;
    const QJsonObject snapshots = object.value(u"snapshots").toObject();
    for (auto it = snapshots.begin(); it != snapshots.end(); ++it)
        pins.snapshots.insert(it.key(), filesFromJson(it.value().toObject()));
    return pins;
}

const HubSnapshotPins& HubSnapshotPins::bundled()
{
    static const HubSnapshotPins pins =
        fromJson(readBundledConfiguration(resourceName, QStringLiteral("Model hub snapshot pins")));
    return pins;
}

QList<HubSnapshotPins::File> HubSnapshotPins::filesOf(const QString& repository, const QString& revision) const
{
    return snapshots.value(snapshotKey(repository, revision));
}

} // namespace qm
