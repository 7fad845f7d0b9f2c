// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// One video of a channel batch: state symbol, title and state text, and under
// the title the failure, when there is one.
ColumnLayout {
    id: row

    required property string title
    required property string kind
    required property string symbol
    required property string stateText
    required property string errorText

    readonly property color symbolColor: kind === "downloading" ? QuillmarshPalette.teal
        : kind === "transcribing" ? QuillmarshPalette.accent
        : kind === "done" ? QuillmarshPalette.success
        : kind === "failed" ? QuillmarshPalette.danger
        : QuillmarshPalette.inkSecondary
    readonly property real symbolOpacity: kind === "queued" ? 0.6 : kind === "skipped" ? 0.5 : 1
    readonly property real textOpacity: kind === "skipped" ? 0.7 : 1

    spacing: 2

    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        SymbolImage {
            systemName: row.symbol
            size: 13
            color: row.symbolColor
            opacity: row.symbolOpacity
            Layout.preferredWidth: 18
        }
        Text {
            objectName: "title"
            text: row.title
            font.pixelSize: 13
            color: QuillmarshPalette.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
        Text {
            objectName: "stateText"
            text: row.stateText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: row.symbolColor
            opacity: row.textOpacity
        }
    }
    Text {
        objectName: "errorText"
        visible: row.errorText !== ""
        text: row.errorText
        font.pixelSize: 11
        color: QuillmarshPalette.danger
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Layout.leftMargin: 26
        Layout.fillWidth: true
    }
}
