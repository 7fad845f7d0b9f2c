// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// How a probe or a download of the video download controller ended. `busy`
// means another one was running: nothing was started and nothing changed,
// so the caller must not read the controller's status as this call's result.
enum class VideoDownloadOutcome { busy, done, failed, cancelled };

} // namespace qm
