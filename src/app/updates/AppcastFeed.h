// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

// An appcast: an RSS feed whose items announce released versions, each with
// a machine version ("sparkle:version") and a display version
// ("sparkle:shortVersionString"), given on the item or on its enclosure.
// Elements and attributes are matched by the updater's namespace URI, so any
// prefix bound to it reads the same.
struct AppcastFeed {
    struct Item {
        QString title;
        QString version;        // compared with the running build
        QString displayVersion; // shown to the user; the version when absent
    };
    // The items this build may be offered. Left out while parsing: items on a
    // release channel (this build follows only the default channel), items
    // and enclosures for another operating system, and items without a
    // version. Delta blocks and critical-update marks never add or drop items.
    QList<Item> items;

    // Throws std::runtime_error when the text is not a well-formed RSS feed.
    static AppcastFeed parse(const QByteArray& xml);

    // The newest item that is newer than `currentVersion`, if any.
    std::optional<Item> newestUpdate(const QString& currentVersion) const;
};

// Compares two version texts part by part: runs of digits as numbers, other
// runs as text; where one runs out, a further number is newer ("1.2" <
// "1.2.1", also "1.7" < "1.7.0") and a further text part is a pre-release
// ("1.0b1" < "1.0"). A leading "v" or "V" before a digit is not part of the
// version ("v1.4.8" equals "1.4.8"). Negative, zero or positive like strcmp.
int compareVersions(const QString& a, const QString& b);

} // namespace qm
