// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"
#include "core/settings/AdaptiveModelRole.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// The local model inventory, as the main window's status lamps read it: one
// line per model role, in the order speech recognition, language model (only
// while the assistant is on), voice. `changed` follows every change. Main thread only.
class AssistantModelInventory : public QObject, public FeatureRole {
    Q_OBJECT

public:
    struct RoleLine {
        AdaptiveModelRole role = AdaptiveModelRole::speechRecognition;
        QString active; // the engine in use, parts joined by " · "
        QString state;  // its state in words, e.g. "loaded in memory"
        std::optional<QString> best;
        bool operator==(const RoleLine&) const = default;
    };

    virtual std::vector<RoleLine> roleLines() = 0;
    // Whether the language-model engine downloads its model now.
    virtual bool isLanguageModelDownloading() { return false; }

signals:
    void changed();
};

} // namespace qm
