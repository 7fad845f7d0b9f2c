// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/HeldChildProcess.h"
#include "services/transcription/TranscriptionCancelBox.h"

#include <QtGlobal>

#include <memory>
#include <stop_token>

namespace qm {

// One running transcription, from its begin to its end. Each job has its own
// cancellation (a stop source and the flag engines poll), so a job that begins
// while another runs never clears the other's pending cancel. A link job keeps
// its download's child process in its own tracker, so every link run can be
// stopped at once.
class TranscriptionJob {
public:
    // File and link jobs are what the user's Cancel stops; sample jobs
    // (dictation, live audio) end on their own owners' stops.
    enum class Kind { file, link, samples };

    TranscriptionJob(quint64 id, Kind kind) : m_id(id), m_kind(kind) {}

    quint64 id() const { return m_id; }
    Kind kind() const { return m_kind; }
    std::stop_token token() const { return m_stop.get_token(); }
    TranscriptionCancelBox& cancelBox() const { return *m_cancelBox; }
    HeldChildProcess& tracker() const { return *m_tracker; }

    // The answer to an engine's per-window callback: go on until cancelled.
    bool shouldContinue() const { return !m_cancelBox->flag(); }
    bool isCancelled() const { return m_cancelBox->flag(); }

    // Sets the flag, then stops the token, so a callback that sees the token
    // stopped also sees the flag.
    void requestCancel() const
    {
        m_cancelBox->setFlag(true);
        m_stop.request_stop();
    }

private:
    quint64 m_id;
    Kind m_kind;
    mutable std::stop_source m_stop;
    std::shared_ptr<TranscriptionCancelBox> m_cancelBox = std::make_shared<TranscriptionCancelBox>();
    std::shared_ptr<HeldChildProcess> m_tracker = std::make_shared<HeldChildProcess>();
};

} // namespace qm
