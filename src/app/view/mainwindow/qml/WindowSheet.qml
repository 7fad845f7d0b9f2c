// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// A sheet of the window: a modal panel over the window that shows `sheetComponent`
// with `sheetModel` as its view model while `shown` is set. A sheet without a
// component is never shown. Escape presses the sheet's cancel-role button; a
// sheet without one, or a click beside it, closes it and reports `dismissed`,
// so the window can reset the flag that shows it.
QuillmarshPopup {
    id: sheet

    property bool shown: false
    property url sheetComponent
    property QtObject sheetModel: null
    readonly property bool presentable: shown && sheetComponent.toString() !== "" && sheetModel !== null

    signal dismissed()

    closePolicy: T.Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 18
        color: QuillmarshPalette.surface
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }

    Loader {
        id: content
        objectName: "sheetContent"
    }

    function present() {
        if (presentable) {
            content.setSource(sheetComponent, {viewModel: sheetModel});
            open();
        } else {
            close();
        }
    }

    onPresentableChanged: present()
    Component.onCompleted: present()
    onClosed: {
        content.source = "";
        if (shown)
            dismissed();
    }
}
