// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/WindowRecordPane.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/WindowNavigation.h"

namespace qm {

// Turns the record pane's requests into changes of the main window's state and keeps none itself.
void WindowRecordPane::openAppAudioPicker()
{
    m_window.setShowAppAudioPicker(true);
}

void WindowRecordPane::showLibrary()
{
    m_window.navigation()->setSelectedNav(QuillmarshNav::library);
}

void WindowRecordPane::openLibraryItem(const QUuid& id)
{
    // Set before the section changes, so the selection is in place when the library is shown.
    m_window.navigation()->setHistoryInitialSelection(id);
    m_window.navigation()->setSelectedNav(QuillmarshNav::library);
}

} // namespace qm
