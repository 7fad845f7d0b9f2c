// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/internal/MissingLocalVoice.h"

#include "core/QuillmarshLog.h"

#include <mutex>

namespace qm {

// Reports the error state with an empty description for each request, synchronously inside the
// call, while the log line is written once per process.
void MissingLocalVoice::speak(const QString&, const QString&, const QString&, double, int)
{
    static std::once_flag logged;
    std::call_once(logged, [] { QuillmarshLog::app.info(u"Not part of this build: the local voice."_qs); });
    if (m_observer)
        m_observer(SupertonicState::error, QString());
}

} // namespace qm
