// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// A settings row: symbol, title and subtitle, and its control at the trailing
// edge (the row's children).
RowLayout {
    id: row

    property string systemName
    property string title
    property string subtitle
    default property alias control: trailing.data

    spacing: 12

    SymbolImage {
        systemName: row.systemName
        size: 16
        color: QuillmarshPalette.accent
        Layout.preferredWidth: 22
        Layout.alignment: Qt.AlignTop
        Accessible.ignored: true
    }
    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true

        Text {
            text: row.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: row.enabled ? QuillmarshPalette.ink : QuillmarshPalette.inkTertiary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Text {
            text: row.subtitle
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    Item {
        id: trailing
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        Layout.alignment: Qt.AlignVCenter
    }
}
