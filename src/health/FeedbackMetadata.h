// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace qm {

// What accompanies every ticket and event report: the application's version
// and build, the platform, the system version, the processor architecture the
// build was compiled for, the interface language and the installed memory.
struct FeedbackMetadata {
    QString appVersion;
    QString build;
    QString platform;
    QString osVersion;
    QString architecture;
    QString locale;
    qint64 memoryGB = 0;

    // This installation's metadata for an interface language code ("en",
    // "ru", "es"; anything else gives the locale "other").
    static FeedbackMetadata current(const QString& languageCode);

    // The system version when it has the admitted shape (one to four numbers
    // joined by "."), else "unknown".
    static QString osVersionFrom(const QString& productVersion);

    bool isValid() const;

    QJsonObject toJson() const;
    // Throws json::JsonError when a member is missing or of the wrong type.
    static FeedbackMetadata fromJson(const QJsonObject& object);

    bool operator==(const FeedbackMetadata&) const = default;
};

} // namespace qm
