// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Health

// The reports tab: whether the last message arrived, the consent switches,
// the queue (newest first) and the receipts the server gave.
ColumnLayout {
    id: tab
    required property FeedbackSheetModel viewModel
    spacing: 16

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: QuillmarshPalette.hairline
    }

    FeedbackNotice {
        objectName: "submissionNotice"
        visible: tab.viewModel.submissionNotice !== ""
        Layout.fillWidth: true
        tone: tab.viewModel.submissionReceived ? QuillmarshStatusTone.Success : QuillmarshStatusTone.Information
        text: tab.viewModel.submissionNotice
    }
    FeedbackPrivacyControls {
        Layout.fillWidth: true
        viewModel: tab.viewModel
    }
    Divider {}
    QuillmarshSectionHeading {
        objectName: "queueHeading"
        Layout.fillWidth: true
        title: tab.viewModel.queueHeading
        subtitle: tab.viewModel.texts.queueCaption
    }
    Text {
        visible: tab.viewModel.queueEmpty
        text: tab.viewModel.texts.queueEmpty
        font.pixelSize: 12
        color: QuillmarshPalette.inkTertiary
    }
    Repeater {
        model: tab.viewModel.queue
        delegate: QuillmarshContentSurfaceModifier {
            id: row
            required property string itemId
            required property string title
            required property string status
            required property bool stopped
            required property bool sending
            Layout.fillWidth: true
            cornerRadius: 10
            padding: 10
            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 7
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: row.title
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                    Basic.BusyIndicator {
                        visible: row.sending
                        running: row.sending
                        implicitWidth: 16
                        implicitHeight: 16
                    }
                    QuillmarshNeutralIconButtonStyle {
                        objectName: "viewDataButton"
                        icon.name: "doc.text.magnifyingglass"
                        Accessible.name: tab.viewModel.texts.viewData
                        Basic.ToolTip.text: tab.viewModel.texts.viewData
                        Basic.ToolTip.visible: hovered
                        onClicked: tab.viewModel.viewData(row.itemId)
                    }
                    QuillmarshDestructiveIconButtonStyle {
                        objectName: "deleteButton"
                        icon.name: "trash"
                        Accessible.name: tab.viewModel.texts.deleteFromQueue
                        Basic.ToolTip.text: tab.viewModel.texts.deleteFromQueue
                        Basic.ToolTip.visible: hovered
                        onClicked: tab.viewModel.removeQueued(row.itemId)
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: row.status
                    wrapMode: Text.WordWrap
                    font.pixelSize: 11
                    color: row.stopped ? QuillmarshPalette.danger : QuillmarshPalette.inkTertiary
                }
                TextEdit {
                    readOnly: true
                    selectByMouse: true
                    text: row.itemId
                    font.family: "monospace"
                    font.pixelSize: 9
                    color: QuillmarshPalette.inkTertiary
                }
            }
        }
    }
    LiquidGhostButtonStyle {
        objectName: "deleteAllButton"
        visible: !tab.viewModel.queueEmpty
        role: ButtonRole.Destructive
        text: tab.viewModel.texts.deleteAll
        onClicked: tab.viewModel.confirmingClear = true
    }
    Divider {}
    QuillmarshSectionHeading {
        objectName: "historyHeading"
        Layout.fillWidth: true
        title: tab.viewModel.historyHeading
    }
    Text {
        visible: tab.viewModel.historyEmpty
        text: tab.viewModel.texts.historyEmpty
        font.pixelSize: 12
        color: QuillmarshPalette.inkTertiary
    }
    Repeater {
        model: tab.viewModel.history
        delegate: QuillmarshContentSurfaceModifier {
            id: receiptRow
            required property string label
            required property string receipt
            required property string received
            Layout.fillWidth: true
            cornerRadius: 10
            padding: 10
            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 3
                RowLayout {
                    spacing: 6
                    SymbolImage { systemName: "checkmark.circle"; size: 12; color: QuillmarshPalette.success }
                    Text {
                        text: receiptRow.label
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                }
                TextEdit {
                    readOnly: true
                    selectByMouse: true
                    text: receiptRow.receipt
                    font.family: "monospace"
                    font.pixelSize: 10
                    color: QuillmarshPalette.ink
                }
                Text {
                    text: receiptRow.received
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkTertiary
                }
            }
        }
    }
    LiquidGhostButtonStyle {
        objectName: "clearHistoryButton"
        visible: !tab.viewModel.historyEmpty
        text: tab.viewModel.texts.clearHistory
        onClicked: tab.viewModel.clearHistory()
    }
}
