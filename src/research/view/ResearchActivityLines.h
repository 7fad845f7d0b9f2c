// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

// What the running-job strip says for the store's published state: the
// status line, the engine's own line when it says something else, the
// elapsed clock and the characters the model returned, and the stop button.
struct ResearchActivityLines {
    struct State {
        bool isStopping = false;
        QString progressText;       // already in the interface language
        QString engineProgressText; // the same
        std::optional<QDateTime> startedAt;
        int generatedCharacters = 0;
        bool hasJob = false;
    };

    QString title;
    QString detail;     // empty: no second line
    QString elapsed;    // empty: no clock
    QString characters; // empty: none received
    bool showsStop = false;
    QString stopTitle;
    bool canStop = false;

    static ResearchActivityLines of(const State& state, const QDateTime& now);
};

} // namespace qm
