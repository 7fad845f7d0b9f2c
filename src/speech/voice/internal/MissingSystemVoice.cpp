// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/internal/MissingSystemVoice.h"

#include "core/QuillmarshLog.h"

#include <mutex>

namespace qm {

// Tells the delegate at once, inside the call, that the utterance finished, so a caller waiting
// for the end is not left hanging.
void MissingSystemVoice::speak(const SystemUtterance&)
{
    static std::once_flag logged;
    std::call_once(logged, [] { QuillmarshLog::app.info(u"Not part of this build: the system voice."_qs); });
    if (m_delegate)
        m_delegate->didFinish();
}

} // namespace qm
