// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace qm {

// The CTC models' model-hub repository ids and SHA-256 digests. They are
// facts about published files, so they are configuration
// ("gigaam-model-pins.json" in the application resources), never compiled in.
// An id or digest the configuration leaves empty stays empty: such a model is
// never fetched and never verifies.
struct GigaAMModelPins {
    struct Family {
        QString repository;
        QHash<QString, QString> sha256; // by remote path
    };

    static constexpr const char* resourceName = "gigaam-model-pins";

    Family russian;
    Family multilingual; // both multilingual models live in one repository

    // Members of the wrong type count as absent (empty).
    static GigaAMModelPins fromJson(const QJsonObject& object);
    // The file's pins; a missing or unreadable file gives empty pins, and an
    // unreadable one is logged.
    static GigaAMModelPins read(const QString& path);
    // The pins in the application resources, read once per process.
    static const GigaAMModelPins& bundled();
};

} // namespace qm
