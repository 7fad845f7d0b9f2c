// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The question-and-answer state behind the Ask panel, as its controller drives
// it: the controller opens and closes the panel, the session runs the question.
// Main thread only.
class AskBarSession {
public:
    virtual ~AskBarSession() = default;

    virtual QString question() const = 0;
    virtual void setQuestion(const QString& question) = 0;
    // Runs the current question; a newer submit supersedes a running one.
    virtual void submit() = 0;
    // Cancels a running answer; the question and what was shown stay, so a
    // panel shown again reads as it was left.
    virtual void reset() = 0;
    virtual bool isThinking() const = 0;
    // Reads the engine label and status line again (the panel is about to show).
    virtual void refreshEngineLabel() = 0;
};

} // namespace qm
