// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// One settings row of the voice options: a symbol, the title and subtitle,
// and the row's control (the children) at the trailing edge.
RowLayout {
    id: row

    property string systemName
    property string title
    property string subtitle
    default property alias trailing: trailingSlot.data

    spacing: 12

    SymbolImage {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 2
        systemName: row.systemName
        size: 15
        color: QuillmarshPalette.accent
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            Layout.fillWidth: true
            visible: row.subtitle.length > 0
            text: row.subtitle
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
    RowLayout {
        id: trailingSlot
        Layout.alignment: Qt.AlignVCenter
    }
}
