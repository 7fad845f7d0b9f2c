// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A notice of the help and feedback sheet: selectable text of size 12 on a
// toned status surface.
QuillmarshStatusSurfaceModifier {
    id: notice
    property string text
    cornerRadius: 16
    padding: 12
    TextEdit {
        anchors.left: parent.left
        anchors.right: parent.right
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        text: notice.text
        font.pixelSize: 12
        color: QuillmarshPalette.ink
    }
}
