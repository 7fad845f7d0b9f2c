// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// The frame of every modal sheet and question of the kit: centred over the
// window on the kit's scrim, it takes keyboard focus when it opens, so Tab moves
// through its controls and not the window's. Escape presses its cancel-role
// button and Return its default-action button (`QuillmarshPopupKeys`). The
// caller gives the `contentItem` (a `QuillmarshSheetScaffold` as a rule) and
// may give a `background`; none is drawn otherwise.
T.Popup {
    id: popup

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    modal: true
    focus: true
    padding: 0
    // Escape is the keys' own, so that it runs the cancel button's path.
    closePolicy: T.Popup.NoAutoClose

    T.Overlay.modal: QuillmarshScrim {}

    property QuillmarshPopupKeys keys: QuillmarshPopupKeys { popup: popup }
}
