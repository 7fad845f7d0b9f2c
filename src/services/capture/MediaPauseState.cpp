// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/MediaPauseState.h"

namespace qm {

MediaPauseState& MediaPauseState::shared()
{
    static MediaPauseState* const instance = new MediaPauseState();  // lives as long as the process
    return *instance;
}

void MediaPauseState::setDidPause(bool didPause)
{
    if (m_didPause == didPause)
        return;
    m_didPause = didPause;
    emit didPauseChanged();
}

} // namespace qm
