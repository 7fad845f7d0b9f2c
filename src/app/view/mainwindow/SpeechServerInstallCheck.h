// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeechServerInstallation.h"
#include "base/SerialWorkQueue.h"

#include <QObject>

#include <functional>
#include <optional>

namespace qm {

// The cached answer of the speech server's installation check. The check
// reads the disk, so it runs on a worker of its own and never while the
// window draws: `refresh` starts one and returns at once, and the answer
// replaces the cached one on the main thread (`changed`) when it is the
// newest. Until the first answer arrives there is none. Main thread.
class SpeechServerInstallCheck : public QObject {
    Q_OBJECT

public:
    using Probe = std::function<SpeechServerInstallation()>;

    explicit SpeechServerInstallCheck(Probe probe = &SpeechServerInstallation::probe, QObject* parent = nullptr);

    std::optional<SpeechServerInstallation> answer() const { return m_answer; }
    void refresh();

signals:
    void changed();

private:
    void accept(quint64 generation, const SpeechServerInstallation& found);

    Probe m_probe;
    std::optional<SpeechServerInstallation> m_answer;
    quint64 m_generation = 0;
    // Declared last: destroyed first, so no check outlives the members it reports to.
    SerialWorkQueue m_worker;
};

} // namespace qm
