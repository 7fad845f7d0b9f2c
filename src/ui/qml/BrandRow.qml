// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// One labelled setting: its symbol, its title over the explanatory line, and
// its control (the row's children) at the trailing edge. Every symbol sits in
// the same frame so the labels of a card line up; the row is aligned at the
// top, so the control stays level with the title when the subtitle wraps, and
// the control keeps its full width however long the label.
RowLayout {
    id: row

    property string icon
    property string title
    property string subtitle
    default property alias control: trailing.data

    spacing: 12
    Layout.leftMargin: 8
    Layout.rightMargin: 8
    Layout.topMargin: 8
    Layout.bottomMargin: 8

    SymbolImage {
        systemName: row.icon
        size: 14
        font.weight: Font.Medium
        color: QuillmarshPalette.accent
        opacity: 0.9
        horizontalAlignment: Text.AlignHCenter
        Layout.preferredWidth: 22
        // A preferred height here held the whole row at its first height, so
        // a label that wrapped to more lines ran out of the card.
        Layout.minimumHeight: 22
        Layout.maximumHeight: 22
        Layout.alignment: Qt.AlignTop
        Accessible.ignored: true
    }
    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop

        Text {
            objectName: "rowTitle"
            text: row.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: row.enabled ? QuillmarshPalette.ink : QuillmarshPalette.inkTertiary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Text {
            objectName: "rowSubtitle"
            text: row.subtitle
            font.pixelSize: 13 // the design's 12.5: pixel sizes are whole
            color: QuillmarshPalette.inkSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    Item {
        id: trailing
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        Layout.minimumWidth: implicitWidth
        Layout.leftMargin: 12 - row.spacing
        Layout.alignment: Qt.AlignTop
    }
}
