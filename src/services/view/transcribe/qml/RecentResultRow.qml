// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// One recent result: the row opens the item; its menu opens or deletes it.
RowLayout {
    id: row

    required property RecentHistoryStripModel stripModel
    required property string itemId
    required property string sourceName
    required property string kind
    required property string duration
    required property string language
    required property string relativeDate
    required property string actionsLabel

    readonly property string kindSymbol: kind === "voiceMemo" ? "headphones"
                                       : kind === "dictation" ? "mic.fill"
                                       : kind === "url" ? "video.fill" : "doc.fill"
    readonly property color kindColor: kind === "voiceMemo" ? QuillmarshPalette.violet
                                     : kind === "dictation" ? QuillmarshPalette.gold
                                     : kind === "url" ? QuillmarshPalette.danger : QuillmarshPalette.accent

    spacing: 4

    T.AbstractButton {
        id: openButton
        objectName: "recentRow"
        Layout.fillWidth: true
        implicitHeight: label.implicitHeight + 14
        hoverEnabled: true
        Accessible.name: row.sourceName
        onClicked: row.stripModel.open(row.itemId)

        QuillmarshFocusRing {
            cornerRadius: 8
            gap: 0
            shown: openButton.visualFocus
        }

        RowLayout {
            id: label
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 12

            SymbolImage {
                Layout.preferredWidth: 18
                systemName: row.kindSymbol
                size: 12
                font.weight: Font.DemiBold
                color: row.kindColor
            }
            Text {
                Layout.fillWidth: true
                text: row.sourceName
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13
                color: QuillmarshPalette.ink
            }
            Text {
                visible: row.duration !== ""
                text: row.duration
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.family: "monospace"
                color: QuillmarshPalette.inkSecondary
            }
            Rectangle {
                visible: row.language !== ""
                implicitWidth: chip.implicitWidth + 12
                implicitHeight: chip.implicitHeight + 4
                radius: 4
                color: QuillmarshPalette.surfaceRaised
                border.width: 0.75
                border.color: QuillmarshPalette.hairline
                Text {
                    id: chip
                    anchors.centerIn: parent
                    text: row.language
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.4
                    color: QuillmarshPalette.inkSecondary
                }
            }
            Text {
                Layout.minimumWidth: 100
                horizontalAlignment: Text.AlignRight
                text: row.relativeDate
                font.pixelSize: 11
                color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                               QuillmarshPalette.inkSecondary.b, 0.6)
            }
        }
    }

    QuillmarshNeutralIconButtonStyle {
        objectName: "resultActions"
        size: 30
        icon.name: "ellipsis.circle"
        Accessible.name: row.actionsLabel
        Basic.ToolTip.text: row.stripModel.actionsHelp
        Basic.ToolTip.visible: hovered
        onClicked: actions.open()

        QuillmarshMenu {
            id: actions
            QuillmarshMenuItem {
                text: row.stripModel.openTitle
                onTriggered: row.stripModel.open(row.itemId)
            }
            QuillmarshMenuItem {
                objectName: "deleteResult"
                text: row.stripModel.deleteTitle
                onTriggered: row.stripModel.deleteResult(row.itemId)
            }
        }
    }
}
