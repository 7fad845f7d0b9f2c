// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Ui

// One group of the passages pane's page: how many passages it holds, its
// source and where the whole group lies, and its first quotation. Its
// identity is the group's first passage.
QuillmarshContentSurfaceModifier {
    id: row

    required property string groupObjectName
    required property bool isSingle
    required property string header
    required property string sourceLine
    required property string firstQuote

    objectName: groupObjectName
    cornerRadius: 12
    padding: 12
    contentItem: ColumnLayout {
        spacing: 5
        Text {
            Layout.fillWidth: true
            visible: !row.isSingle
            text: row.header
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            Layout.fillWidth: true
            text: row.sourceLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
        Text {
            Layout.fillWidth: true
            text: row.firstQuote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 11
            color: QuillmarshPalette.ink
        }
    }
}
