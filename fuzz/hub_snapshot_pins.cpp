// SPDX-License-Identifier: GPL-3.0-or-later
// The model-hub snapshot pins file, read as a configuration file and looked up
// for a snapshot as the built-in model check does.

#include "FuzzInputFile.h"
#include "core/ConfigurationFile.h"
#include "models/adaptive/HubSnapshotPins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("hub-snapshot-pins.json"));
    const QJsonObject object = qm::readConfigurationFile(path, QStringLiteral("Model hub snapshot pins"));
    const qm::HubSnapshotPins pins = qm::HubSnapshotPins::fromJson(object);
    for (auto it = pins.snapshots.cbegin(); it != pins.snapshots.cend(); ++it) {
        const qsizetype at = it.key().lastIndexOf(u'@');
        if (at >= 0)
            pins.filesOf(it.key().left(at), it.key().mid(at + 1));
    }
    return 0;
}
