// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The technical record sheet, presented over the window: every recorded
// event, one selectable line each, "Delete these" and "Close" (also Escape).
// The presenter opens it with open(); it closes itself after telling the
// model, so the presenter's onClose runs from the model's closeRequested.
QuillmarshPopup {
    id: sheet
    objectName: "telemetryQueueSheet"

    required property TelemetryQueueSheetModel viewModel

    background: Rectangle {
        radius: 18
        color: QuillmarshPalette.surface
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }
    contentItem: QuillmarshSheetScaffold {
        sheetWidth: 580

        header: Component {
            QuillmarshSheetHeader {
                systemImage: "list.bullet.rectangle"
                tone: QuillmarshStatusTone.Information
                title: qsTr("What Quillmarsh recorded")
                subtitle: qsTr("Every line is an event name with numbers, kept on this computer. There is no text of yours in it — not a transcript, not a file name, not a question to the assistant.")
                subtitleLineLimit: 0
            }
        }
        content: Component {
            QuillmarshContentSurfaceModifier {
                cornerRadius: 12
                implicitHeight: 280

                Basic.ScrollView {
                    id: scroller
                    anchors.fill: parent
                    contentWidth: availableWidth
                    Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOn

                    TextEdit {
                        objectName: "recordText"
                        width: scroller.availableWidth
                        padding: 10
                        readOnly: true
                        selectByMouse: true
                        selectByKeyboard: true
                        wrapMode: TextEdit.Wrap
                        text: sheet.viewModel.recordText
                        font.family: "monospace"
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                        selectionColor: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                                QuillmarshPalette.accent.b, 0.35)
                        Accessible.role: Accessible.EditableText
                        Accessible.name: qsTr("What Quillmarsh recorded")
                    }
                }
            }
        }
        footer: Component {
            RowLayout {
                spacing: 8
                LiquidGhostButtonStyle {
                    objectName: "deleteRecordButton"
                    text: qsTr("Delete these")
                    enabled: sheet.viewModel.canDelete
                    onClicked: sheet.viewModel.deleteRecord()
                }
                Item { Layout.fillWidth: true }
                LiquidGoldButtonStyle {
                    objectName: "closeRecordButton"
                    text: qsTr("Close")
                    role: ButtonRole.Cancel
                    onClicked: {
                        sheet.viewModel.close()
                        sheet.close()
                    }
                }
            }
        }
    }
}
