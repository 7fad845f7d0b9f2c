// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// The title row every activity card shares: the card's label in its tone
// colour, then the subject after a middle dot (absent when empty), then
// whatever the card adds at the trailing end.
RowLayout {
    id: header

    required property string title
    required property int tone
    property string subject: ""
    default property alias trailing: trailingRow.data

    spacing: 6

    Text {
        objectName: "cardLabel"
        text: header.title
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.letterSpacing: 2
        color: QuillmarshPalette.toneColors[header.tone]
    }
    Text {
        objectName: "cardSubject"
        visible: header.subject !== ""
        text: header.subject
        font.pixelSize: 11
        font.weight: Font.Medium
        color: QuillmarshPalette.ink
        elide: Text.ElideRight
        maximumLineCount: 1
        Layout.fillWidth: true
        Layout.minimumWidth: 0
    }
    Item {
        visible: header.subject === ""
        Layout.fillWidth: true
    }
    RowLayout {
        id: trailingRow
        spacing: 6
    }
}
