// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// The detail line under a failure: the source's name (one line, shortened in
// the middle) and when the failure was seen; either part may be empty.
RowLayout {
    id: detail

    property string source
    property string time

    spacing: 8
    visible: source !== "" || time !== ""
    Accessible.role: Accessible.StaticText
    Accessible.name: [source, time].filter(function(part) { return part !== ""; }).join(", ")

    component DetailLabel: RowLayout {
        id: label
        property string symbol
        property string text
        spacing: 4
        Accessible.ignored: true
        SymbolImage {
            systemName: label.symbol
            size: 11
            color: QuillmarshPalette.inkTertiary
        }
        Text {
            Layout.fillWidth: true
            text: label.text
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font.pixelSize: 11
            font.weight: Font.Medium
            color: QuillmarshPalette.inkTertiary
        }
    }

    DetailLabel {
        objectName: "detailSource"
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        visible: detail.source !== ""
        symbol: "doc"
        text: detail.source
    }
    DetailLabel {
        objectName: "detailTime"
        visible: detail.time !== ""
        symbol: "clock"
        text: detail.time
    }
}
