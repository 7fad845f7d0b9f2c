// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechServerControl.h"

#include "speech/server/QwenSpeechSidecarManager.h"

namespace qm {

// Forwards the quit-time stop request to whatever manager the stored function returns at that
// moment; a null result makes the request a no-op.
QwenSpeechServerControl::QwenSpeechServerControl(std::function<QwenSpeechSidecarManager*()> manager)
    : m_manager(std::move(manager))
{
}

void QwenSpeechServerControl::terminateOwnedServer()
{
    if (auto* manager = m_manager())
        manager->terminateOwnedProcess();
}

} // namespace qm
