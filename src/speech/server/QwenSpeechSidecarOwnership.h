// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Who owns a running local speech server: one that was already answering when
// the application looked (never stopped by it), or the one this application
// started itself.
enum class QwenSpeechSidecarOwnership {
    external,
    quillMarsh,
};

} // namespace qm
