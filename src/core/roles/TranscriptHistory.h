// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QList>

namespace qm {

// The transcript library's items, as the menu-bar item's quick-paste list reads them.
class TranscriptHistory : public FeatureRole {
public:
    // One library item.
    struct Entry {
        QString sourceType; // a `HistorySource` raw value: "voiceMemo", "dictation", "file", "url"
        QString text;
    };

    // The items, newest first.
    virtual QList<Entry> items() = 0;
};

} // namespace qm
