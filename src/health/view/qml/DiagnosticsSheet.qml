// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Health

// "What went wrong": the diagnostics report in full, built as the sheet comes
// on screen, with copy, save, the connection check, send (developer mode with
// an upload address only) and Close (Escape).
QuillmarshSheetScaffold {
    id: sheet

    required property DiagnosticsSheetModel viewModel

    sheetWidth: 620
    Component.onCompleted: viewModel.load()

    header: Component {
        QuillmarshSheetHeader {
            systemImage: "stethoscope"
            tone: QuillmarshStatusTone.Information
            title: qsTr("What went wrong")
            subtitle: qsTr("This is everything Quillmarsh would send. Nothing leaves this computer until you press a button below.")
        }
    }

    content: Component {
        ColumnLayout {
            spacing: 12
            RowLayout {
                objectName: "collecting"
                visible: sheet.viewModel.building
                Layout.fillWidth: true
                Layout.minimumHeight: 200
                spacing: 8
                Item { Layout.fillWidth: true }
                Basic.BusyIndicator {
                    implicitWidth: 20
                    implicitHeight: 20
                    running: sheet.viewModel.building
                }
                Text {
                    text: qsTr("Collecting…")
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
                Item { Layout.fillWidth: true }
            }
            QuillmarshContentSurfaceModifier {
                visible: !sheet.viewModel.building
                Layout.fillWidth: true
                cornerRadius: 12
                Basic.ScrollView {
                    id: scroller
                    objectName: "reportScroller"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    implicitHeight: 300
                    contentWidth: availableWidth
                    Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOn
                    TextEdit {
                        objectName: "reportText"
                        width: scroller.availableWidth
                        padding: 10
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        text: sheet.viewModel.report
                        font.family: "monospace"
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                }
            }
            Text {
                objectName: "sentNote"
                visible: sheet.viewModel.sentNote !== ""
                Layout.fillWidth: true
                text: sheet.viewModel.sentNote
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                // A failure is never drawn in the colour of success.
                color: sheet.viewModel.sentNoteIsFailure ? QuillmarshPalette.danger : QuillmarshPalette.success
            }
        }
    }

    footer: Component {
        RowLayout {
            spacing: 8
            LiquidGoldButtonStyle {
                objectName: "copyButton"
                text: sheet.viewModel.copied ? qsTr("Copied") : qsTr("Copy the text")
                enabled: !sheet.viewModel.building
                onClicked: sheet.viewModel.copyReport()
            }
            LiquidGhostButtonStyle {
                objectName: "saveButton"
                text: qsTr("Save as a file")
                enabled: !sheet.viewModel.building
                onClicked: sheet.viewModel.saveReport()
            }
            LiquidGhostButtonStyle {
                objectName: "checkButton"
                text: sheet.viewModel.networkChecked ? qsTr("Connection checked") : qsTr("Check connection")
                enabled: !sheet.viewModel.building && !sheet.viewModel.networkChecked
                Basic.ToolTip.text: qsTr("Contacts the model and update hosts only after this button is pressed.")
                Basic.ToolTip.visible: hovered
                onClicked: sheet.viewModel.checkConnection()
            }
            Item { Layout.fillWidth: true }
            LiquidGoldButtonStyle {
                objectName: "sendButton"
                visible: sheet.viewModel.canSend
                text: sheet.viewModel.sending ? qsTr("Sending…") : qsTr("Send to Quillmarsh")
                enabled: !sheet.viewModel.sending && !sheet.viewModel.building
                onClicked: sheet.viewModel.sendReport()
            }
            LiquidGhostButtonStyle {
                objectName: "closeButton"
                text: qsTr("Close")
                role: ButtonRole.Cancel
                onClicked: sheet.viewModel.close()
            }
        }
    }
}
