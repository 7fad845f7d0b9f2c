// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The card of a role's current model: its state icon, optionally its name,
// the status line, the role's last failure and its one action, or, while
// the role's job runs, a spinner with Cancel.
RowLayout {
    id: card

    required property RoleSectionModel viewModel
    property bool showName: true

    spacing: 12

    SymbolImage {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: 20
        size: 16
        systemName: card.viewModel.cardIcon === "loaded" ? "checkmark.circle.fill"
                  : card.viewModel.cardIcon === "installed" ? "internaldrive" : "arrow.down.circle"
        color: card.viewModel.cardIcon === "loaded" ? QuillmarshPalette.success
             : card.viewModel.cardIcon === "installed" ? QuillmarshPalette.inkSecondary : QuillmarshPalette.accent
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        // Wraps onto a second line rather than cutting the name (Russian and
        // Spanish names with "recommended" run long). Its preferred width
        // comes from the unwrapped metrics, not from the wrapped text's own
        // size, which the layout would chase after a language switch.
        TextMetrics {
            id: nameMetrics
            font: nameText.font
            text: nameText.text
        }
        Text {
            id: nameText
            objectName: "cardName"
            Layout.fillWidth: true
            Layout.preferredWidth: Math.ceil(nameMetrics.advanceWidth) + 1
            visible: card.showName
            text: card.viewModel.cardName
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            objectName: "statusLine"
            Layout.fillWidth: true
            text: card.viewModel.statusLine
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
        QuillmarshStatusSurfaceModifier {
            objectName: "roleError"
            Layout.fillWidth: true
            visible: card.viewModel.errorText !== ""
            tone: QuillmarshStatusTone.Warning
            cornerRadius: 8
            padding: 8
            RowLayout {
                width: parent.width
                spacing: 8
                QuillmarshNoticeIcon {
                    systemName: "exclamationmark.triangle.fill"
                    tone: QuillmarshStatusTone.Warning
                }
                Text {
                    Layout.fillWidth: true
                    text: card.viewModel.errorText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
            }
        }
    }
    RowLayout {
        Layout.alignment: Qt.AlignVCenter
        spacing: 8
        visible: card.viewModel.actionKind !== ""

        Basic.BusyIndicator {
            visible: card.viewModel.busy
            running: visible
            implicitWidth: 18
            implicitHeight: 18
            palette.dark: QuillmarshPalette.accent
        }
        Loader {
            sourceComponent: card.viewModel.actionKind === "busy" || card.viewModel.actionKind === "preload"
                             ? ghostAction : goldAction
        }
    }

    Component {
        id: goldAction
        LiquidGoldButtonStyle {
            objectName: "roleAction"
            text: card.viewModel.actionLabel
            enabled: card.viewModel.actionEnabled
            onClicked: card.viewModel.triggerAction()
            Basic.ToolTip.text: card.viewModel.actionHelp
            Basic.ToolTip.visible: hovered && card.viewModel.actionHelp !== ""
            Basic.ToolTip.delay: 600
        }
    }
    Component {
        id: ghostAction
        LiquidGhostButtonStyle {
            objectName: "roleAction"
            text: card.viewModel.actionLabel
            enabled: card.viewModel.actionEnabled
            onClicked: card.viewModel.triggerAction()
            Basic.ToolTip.text: card.viewModel.actionHelp
            Basic.ToolTip.visible: hovered && card.viewModel.actionHelp !== ""
            Basic.ToolTip.delay: 600
        }
    }
}
