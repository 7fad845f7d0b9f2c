// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SpeechServerControl.h"

#include <functional>

namespace qm {

class QwenSpeechSidecarManager;

// The local speech server as the quit sequence reaches it: the server this
// application started gets the terminate request; an adopted one is left
// alone. A manager that was never made has started nothing.
class QwenSpeechServerControl final : public SpeechServerControl {
public:
    // `manager` gives the manager when one has been made, null otherwise.
    explicit QwenSpeechServerControl(std::function<QwenSpeechSidecarManager*()> manager);
    void terminateOwnedServer() override;

private:
    std::function<QwenSpeechSidecarManager*()> m_manager;
};

} // namespace qm
