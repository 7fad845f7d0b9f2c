// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace qm {

// The transcript library's items, as the menu-bar item's quick-paste list and the
// assistant's start screen read them.
class TranscriptHistory : public FeatureRole {
public:
    // One library item.
    struct Entry {
        QString sourceType; // a `HistorySource` raw value: "voiceMemo", "dictation", "file", "url"
        QString text;
        QUuid id;
        QString sourceName; // the file, link or recording the item came from
        QDateTime createdAt;
    };

    // The items, newest first.
    virtual QList<Entry> items() = 0;
    // The newest `count` items with what the library keeps in memory: no text
    // is read from disk for them, so the main thread may ask.
    virtual QList<Entry> newestItems(int count) { return items().mid(0, count); }
};

} // namespace qm
