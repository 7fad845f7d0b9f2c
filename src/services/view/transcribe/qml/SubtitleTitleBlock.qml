// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// A recording's name over its facts line, shared by the picker's rows and the
// editor header.
ColumnLayout {
    id: block

    required property string title
    required property string facts
    property int titleSize: 12
    property int titleWeight: Font.Medium

    spacing: 2

    Text {
        objectName: "recordingTitle"
        Layout.fillWidth: true
        text: block.title
        font.pixelSize: block.titleSize
        font.weight: block.titleWeight
        color: QuillmarshPalette.ink
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        objectName: "recordingFacts"
        Layout.fillWidth: true
        text: block.facts
        font.pixelSize: 10
        color: QuillmarshPalette.inkTertiary
        elide: Text.ElideRight
    }
}
