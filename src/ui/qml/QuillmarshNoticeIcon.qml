// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// A symbol on a softly tinted 36 × 36 tile in a tone colour, at the leading
// edge of notices, headings and sheet headers. Decoration only: screen readers
// skip it and read the text beside it.
Item {
    id: root

    property string systemName
    property int tone: QuillmarshStatusTone.Information
    readonly property color toneColor: QuillmarshPalette.toneColors[tone]

    width: 36
    height: 36
    implicitWidth: 36
    implicitHeight: 36
    Layout.preferredWidth: 36
    Layout.preferredHeight: 36
    Layout.maximumWidth: 36
    Layout.maximumHeight: 36
    Accessible.ignored: true

    Rectangle {
        objectName: "tile"
        anchors.fill: parent
        radius: 11
        color: Qt.rgba(root.toneColor.r, root.toneColor.g, root.toneColor.b, 0.13)
    }

    SymbolImage {
        objectName: "symbol"
        anchors.centerIn: parent
        systemName: root.systemName
        size: 14
        font.weight: Font.DemiBold
        color: root.toneColor
    }
}
