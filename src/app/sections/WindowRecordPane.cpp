// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/WindowRecordPane.h"

#include "app/view/mainwindow/MainWindowModel.h"

namespace qm {

void WindowRecordPane::openAppAudioPicker()
{
    m_window.setShowAppAudioPicker(true);
}

} // namespace qm
