// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>
#include <utility>

namespace qm::internal {

// Chooses the interpreter that creates the voice runtime: the managed
// standalone interpreter first, but only when its file matches the pinned
// SHA-256 (no pin, no managed interpreter), then the system candidates in
// order. A candidate is accepted when it is an executable file whose version
// probe reports 3.10 or later within the probe's time limit; a probe that
// hangs is killed and its candidate rejected.
class PythonInterpreterFinder {
public:
    struct Candidates {
        QString managedInterpreter;
        QString managedInterpreterSHA256; // empty: not pinned, never used
        QStringList systemInterpreters;
    };

    explicit PythonInterpreterFinder(Clock& clock) : m_clock(clock) {}

    // The accepted interpreter, or none. Throws CancellationError.
    std::optional<QString> find(const Candidates& candidates, std::stop_token token) const;
    // (major, minor) as the interpreter reports it; none when it cannot be
    // run, prints no version or outlives the limit.
    std::optional<std::pair<int, int>> version(const QString& interpreter, std::stop_token token) const;

    static constexpr std::chrono::seconds probeLimit{10};

private:
    bool accepts(const QString& interpreter, std::stop_token token) const;

    Clock& m_clock;
};

} // namespace qm::internal
