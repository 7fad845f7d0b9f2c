// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechServerInstallCheck.h"

#include "base/MainThread.h"

#include <QPointer>

namespace qm {

// Asks the probe on a worker and keeps the newest answer for the main thread. `refresh` numbers
// each request, and `accept` drops an answer whose number is no longer current.
SpeechServerInstallCheck::SpeechServerInstallCheck(Probe probe, QObject* parent)
    : QObject(parent), m_probe(std::move(probe))
{
}

void SpeechServerInstallCheck::refresh()
{
    const quint64 generation = ++m_generation;
    QPointer<SpeechServerInstallCheck> guard(this);
    // The worker gets its own copy of the probe, and `guard` is tested only back on the main
    // thread.
    m_worker.post([guard, generation, probe = m_probe] {
        const SpeechServerInstallation found = probe();
        postToMainThread([guard, generation, found] {
            if (guard)
                guard->accept(generation, found);
        });
    });
}

void SpeechServerInstallCheck::accept(quint64 generation, const SpeechServerInstallation& found)
{
    // A later refresh has asked again; its answer will follow.
    if (generation != m_generation || m_answer == found)
        return;
    // The first answer always gets here, since an empty optional equals no installation.
    m_answer = found;
    emit changed();
}

} // namespace qm
