// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui

// A recent chat or library item of the "Continue work" strip: its symbol in a
// small rounded square, the name over the kind, the date and a chevron. The
// whole row takes clicks.
T.AbstractButton {
    id: row

    property string title
    property string kindText
    property string symbol
    // "violet", "success" or "accent".
    property string tintName: "accent"
    property string dateText
    property string hint

    readonly property color tint: tintName === "violet" ? QuillmarshPalette.violet
                                : tintName === "success" ? QuillmarshPalette.success : QuillmarshPalette.accent

    implicitHeight: face.implicitHeight + topPadding + bottomPadding
    topPadding: 10
    bottomPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.46

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: hint

    contentItem: RowLayout {
        id: face
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            radius: 7
            color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.045)
            SymbolImage {
                anchors.centerIn: parent
                systemName: row.symbol
                size: 13
                font.weight: Font.DemiBold
                color: row.tint
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                font.weight: Font.Medium
                color: QuillmarshPalette.ink
            }
            Text {
                width: parent.width
                text: row.kindText
                elide: Text.ElideRight
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
        }
        Text {
            text: row.dateText
            maximumLineCount: 1
            font.pixelSize: 11
            color: QuillmarshPalette.inkTertiary
        }
        SymbolImage {
            systemName: "chevron.right"
            size: 9
            font.weight: Font.Bold
            color: QuillmarshPalette.inkFaint
        }
    }

    QuillmarshFocusRing { shown: row.visualFocus; cornerRadius: 8 }
}
