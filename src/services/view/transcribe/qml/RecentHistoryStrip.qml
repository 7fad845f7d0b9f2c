// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// The newest library results: a card of at most five rows, or, collapsed, a
// one-line pill with the library's count.
Item {
    id: strip

    required property RecentHistoryStripModel viewModel

    implicitWidth: viewModel.collapsed ? pill.implicitWidth : card.implicitWidth
    implicitHeight: viewModel.collapsed ? pill.implicitHeight : card.implicitHeight

    // The rows' "5 min. ago" keep advancing while the card is shown, and are
    // brought up to date at once when it shows again.
    Timer {
        interval: 15000
        repeat: true
        triggeredOnStart: true
        running: strip.visible && !strip.viewModel.collapsed
        onTriggered: strip.viewModel.refreshTimes()
    }

    T.AbstractButton {
        id: pill
        objectName: "recentPill"
        visible: strip.viewModel.collapsed
        implicitWidth: pillSurface.implicitWidth
        implicitHeight: pillSurface.implicitHeight
        hoverEnabled: true
        Accessible.name: strip.viewModel.accessibleName
        Accessible.description: strip.viewModel.accessibleState
        Basic.ToolTip.text: strip.viewModel.expandHelp
        Basic.ToolTip.visible: hovered
        onClicked: strip.viewModel.collapsed = false

        QuillmarshFocusRing {
            cornerRadius: pill.height / 2
            shown: pill.visualFocus
        }

        QuillmarshFunctionalGlassModifier {
            id: pillSurface
            cornerRadius: 999
            interactive: true
            leftPadding: 12
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6

            RowLayout {
                spacing: 8
                SymbolImage {
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    systemName: "chevron.up"
                    size: 9
                    color: QuillmarshPalette.inkSecondary
                }
                SymbolImage {
                    systemName: "clock.arrow.circlepath"
                    size: 12
                    color: QuillmarshPalette.accent
                }
                Text {
                    text: strip.viewModel.pillTitle
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.4
                    color: QuillmarshPalette.ink
                }
                Text {
                    objectName: "pillCount"
                    visible: strip.viewModel.pillCount !== ""
                    text: strip.viewModel.pillCount
                    font.pixelSize: 11
                    font.family: "monospace"
                    color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                                   QuillmarshPalette.inkSecondary.b, 0.7)
                }
            }
        }
    }

    QuillmarshContentSurfaceModifier {
        id: card
        objectName: "recentCard"
        visible: !strip.viewModel.collapsed
        width: strip.width
        cornerRadius: 16
        padding: 16

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                QuillmarshNeutralIconButtonStyle {
                    objectName: "collapseButton"
                    size: 28
                    icon.name: "chevron.down"
                    font.pixelSize: 9
                    Accessible.name: strip.viewModel.accessibleName
                    Accessible.description: strip.viewModel.accessibleState
                    Basic.ToolTip.text: strip.viewModel.collapseHelp
                    Basic.ToolTip.visible: hovered
                    onClicked: strip.viewModel.collapsed = true
                }
                Text {
                    text: strip.viewModel.heading
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    font.letterSpacing: 2.5
                    color: QuillmarshPalette.inkSecondary
                }
                Text {
                    objectName: "countText"
                    text: strip.viewModel.countText
                    font.pixelSize: 11
                    color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                                   QuillmarshPalette.inkSecondary.b, 0.6)
                }
                Item { Layout.fillWidth: true }
                LiquidGhostButtonStyle {
                    objectName: "openAllButton"
                    text: strip.viewModel.openAllTitle
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    onClicked: strip.viewModel.showAll()
                }
            }
            Text {
                objectName: "emptyText"
                visible: strip.viewModel.isEmpty
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                wrapMode: Text.WordWrap
                text: strip.viewModel.emptyText
                font.pixelSize: 11
                color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                               QuillmarshPalette.inkSecondary.b, 0.7)
            }
            ColumnLayout {
                visible: !strip.viewModel.isEmpty
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: strip.viewModel.rows
                    delegate: RecentResultRow {
                        Layout.fillWidth: true
                        stripModel: strip.viewModel
                    }
                }
            }
        }
    }
}
