// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/CrashMarkerKind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace qm {

class UserDefaults;

// A tiny record that a crash of a certain kind happened at a certain time: no
// names, paths, messages or stack. One file per marker, "<id>.json", in the
// marker folder (0700, files 0600).
struct ProductHealthCrashMarker {
    QUuid id;
    QDateTime occurredAt;
    QString fingerprint;

    QJsonObject toJson() const;
    // Throws json::JsonError.
    static ProductHealthCrashMarker fromJson(const QJsonObject& object);

    // "v1|<label>|<first or 0>|<second or 0>" as SHA-256 in lower-case hex.
    static QString crashFingerprint(CrashMarkerKind kind, std::optional<qint64> first, std::optional<qint64> second);
    static QString fingerprintText(CrashMarkerKind kind, std::optional<qint64> first, std::optional<qint64> second);

    // With diagnostics consent in `defaults`, writes one marker for a crash at
    // `time` and keeps the 20 newest; silent on every failure.
    static void recordCrashMarker(CrashMarkerKind kind, std::optional<qint64> first, std::optional<qint64> second,
                                  const QString& folder, const UserDefaults& defaults, const QDateTime& time);

    // The valid markers of `folder` with their files, oldest first: non-hidden
    // "*.json" files under 2048 bytes that decode and carry a well-formed
    // fingerprint; everything else is ignored. Empty when the folder cannot be listed.
    static QList<std::pair<ProductHealthCrashMarker, QString>> loadCrashMarkers(const QString& folder);

    // Deletes the folder and everything in it; failures are ignored.
    static void removeCrashMarkers(const QString& folder);

    static constexpr int keptMarkers = 20;
    static constexpr qint64 maximumFileBytes = 2048;

    bool operator==(const ProductHealthCrashMarker&) const = default;
};

} // namespace qm
