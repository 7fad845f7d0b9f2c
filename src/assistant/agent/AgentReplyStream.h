// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace qm {

// Shows a model reply while it is being written. Until the reply is whole it
// cannot be known whether a tool call follows, so only the text before
// anything that could open one (a brace, a code fence, a tag or a role fence)
// is shown; the loop shows the whole reply, or the text before its call, once
// it has it. A reply that opens with a call shows nothing.
class AgentReplyStream {
public:
    // `show` is called on the main thread with each longer safe prefix.
    explicit AgentReplyStream(std::function<void(const QString&)> show);

    // The engine's per-token callback (main thread, the whole text so far).
    // It holds the stream's state, not the stream, so a piece delivered after
    // the reply was taken changes nothing.
    std::function<void(const QString&)> onToken() const;
    // Ends the stream: later pieces of this reply are not shown.
    void close();

    // What of a reply still being written may be shown.
    static QString shownSoFar(const QString& soFar);

private:
    struct State {
        std::function<void(const QString&)> show;
        QString shown; // main thread only
        std::atomic<bool> open{true};
    };
    std::shared_ptr<State> m_state;
};

} // namespace qm
