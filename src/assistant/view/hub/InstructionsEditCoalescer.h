// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DelayedCall.h"

#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

// Gathers the edits of one chat's instructions into one write: the newest
// text of a chat waits until no edit has come for `quietPeriod`, or until
// `flush` (the editor closes, another chat's edit begins), and is then
// handed to `write` once. Each write goes through the chat repository's
// serial queue, so the last text typed is the one that lands on disk.
class InstructionsEditCoalescer {
public:
    static constexpr std::chrono::milliseconds quietPeriod{300};
    using Write = std::function<void(const QUuid& conversationID, const QString& text)>;

    // `delay` none: a timer of the main thread.
    InstructionsEditCoalescer(Write write, std::unique_ptr<DelayedCall> delay = {});

    // The newest text of `conversationID`; an edit of another chat first
    // writes the pending one.
    void edit(const QUuid& conversationID, const QString& text);
    // Writes the pending text now, if any.
    void flush();

    // The text waiting for `conversationID`, none when nothing waits.
    std::optional<QString> pendingText(const QUuid& conversationID) const;

private:
    Write m_write;
    std::unique_ptr<DelayedCall> m_delay;
    std::optional<QUuid> m_conversationID;
    QString m_text;
};

} // namespace qm
