// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionStatus.h"

#include "base/MainThread.h"

namespace qm {

TranscriptionStatus::TranscriptionStatus(TranscriptionState initial, QObject* parent)
    : QObject(parent), m_state(initial), m_published(std::move(initial)), m_self(this, [](TranscriptionStatus*) {})
{
}

TranscriptionStatus::~TranscriptionStatus()
{
    m_self.reset();
}

TranscriptionState TranscriptionStatus::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void TranscriptionStatus::publishLocked()
{
    // Posted under the lock, so the main thread applies changes in the order made.
    std::weak_ptr<TranscriptionStatus> self = m_self;
    postToMainThread([self, snapshot = m_state] {
        if (auto status = self.lock()) {
            status->m_published = snapshot;
            emit status->stateChanged();
        }
    });
}

std::optional<FailureCause> TranscriptionStatus::progressNoteCause() const
{
    return m_published.progressNoteCause();
}

void TranscriptionStatus::setProgressNote(const QString& note)
{
    change([&](TranscriptionState& s) { s.progressNote = note; });
}

void TranscriptionStatus::setFailureNote(const QString& note, std::optional<FailureCause> cause)
{
    change([&](TranscriptionState& s) { s.setFailureNote(note, cause); });
}

void TranscriptionStatus::setLastJobFailed(bool failed)
{
    change([failed](TranscriptionState& s) { s.lastJobFailed = failed; });
}

} // namespace qm
