// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QUuid;

namespace qm {

// What the record pane asks of the main window, which holds the pane's state.
class RecordPaneWindow {
public:
    virtual ~RecordPaneWindow() = default;
    // Presents the application-audio picker sheet.
    virtual void openAppAudioPicker() = 0;
    // The recent results' "Open all": the library section.
    virtual void showLibrary() = 0;
    // A recent result: the library section on that item.
    virtual void openLibraryItem(const QUuid& id) = 0;
};

} // namespace qm
