// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui

// A pill-shaped label on the content surface for short states and counts. Its
// children sit in a row, 7 points apart and centred vertically; labels inside
// (Label, or the `text` shortcut) take its 12-point medium font.
QuillmarshContentSurfaceModifier {
    id: control

    // A single text as the content, for the common case.
    property string text

    cornerRadius: 999
    leftPadding: 11
    rightPadding: 11
    topPadding: 7
    bottomPadding: 7
    font.pixelSize: 12
    font.weight: Font.Medium
    contentWidth: contentItem.implicitWidth
    contentHeight: contentItem.implicitHeight

    contentItem: RowLayout {
        spacing: 7
    }

    T.Label {
        objectName: "capsuleText"
        visible: control.text !== ""
        text: control.text
        color: QuillmarshPalette.ink
    }
}
