// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Health

// The Help & Feedback window's content: the help and feedback sheet on the
// window backdrop, with the report-data sheet, the delete-all confirmation
// and the "What went wrong" sheet above it.
Item {
    id: root

    required property HelpWindowModel windowModel

    LiquidGlassAppBackground { anchors.fill: parent }

    // Escape closes the window as its Close does, once no sheet is open above
    // it (an open sheet takes Escape for itself).
    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: root.windowModel.feedback !== null && !reportData.visible && !confirmation.visible
                 && !diagnostics.visible
        onActivated: root.windowModel.feedback.close()
    }

    Loader {
        objectName: "feedbackSheet"
        anchors.centerIn: parent
        active: root.windowModel.feedback !== null
        sourceComponent: FeedbackSheet {
            viewModel: root.windowModel.feedback
            // The sheet is laid out for the window's own 740 points.
            heightToGiveUp: Math.max(0, 740 - root.height)
            onDiagnosticsRequested: root.windowModel.openDiagnostics()
        }
    }

    QuillmarshPopup {
        id: reportData
        objectName: "reportDataSheet"
        readonly property bool wanted: root.windowModel.feedback !== null && root.windowModel.feedback.previewShown
        onWantedChanged: wanted ? open() : close()
        onClosed: {
            if (wanted)
                root.windowModel.feedback.closePreview();
        }
        QuillmarshSheetScaffold {
            sheetWidth: 600
            header: Component {
                QuillmarshSheetHeader {
                    systemImage: "doc.text.magnifyingglass"
                    tone: QuillmarshStatusTone.Information
                    title: root.windowModel.feedback ? root.windowModel.feedback.texts.reportDataTitle : ""
                }
            }
            content: Component {
                QuillmarshContentSurfaceModifier {
                    cornerRadius: 12
                    Flickable {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        implicitHeight: 380
                        clip: true
                        contentHeight: previewText.implicitHeight
                        TextEdit {
                            id: previewText
                            width: parent.width
                            padding: 10
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.WrapAnywhere
                            text: root.windowModel.feedback ? root.windowModel.feedback.pendingPreview : ""
                            font.family: "monospace"
                            font.pixelSize: 11
                            color: QuillmarshPalette.ink
                        }
                    }
                }
            }
            footer: Component {
                RowLayout {
                    Item { Layout.fillWidth: true }
                    LiquidGoldButtonStyle {
                        objectName: "reportDataClose"
                        text: root.windowModel.feedback ? root.windowModel.feedback.texts.close : ""
                        role: ButtonRole.Cancel
                        onClicked: reportData.close()
                    }
                }
            }
        }
    }

    QuillmarshDialog {
        id: confirmation
        objectName: "clearConfirmation"
        width: Math.min(440, root.width - 48)
        x: (root.width - width) / 2
        y: Math.max(24, (root.height - height) / 3)
        title: root.windowModel.feedback ? root.windowModel.feedback.texts.confirmTitle : ""
        // Shown while the sheet asks for it; any dismissal clears the request.
        readonly property bool wanted: root.windowModel.feedback !== null && root.windowModel.feedback.confirmingClear
        onWantedChanged: wanted ? open() : close()
        onClosed: {
            if (wanted)
                root.windowModel.feedback.confirmingClear = false;
        }
        background: Rectangle {
            radius: 14
            color: QuillmarshPalette.surface
            border.color: QuillmarshPalette.hairline
        }
        header: Text {
            topPadding: 18
            leftPadding: 18
            rightPadding: 18
            text: confirmation.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            width: confirmation.availableWidth
            text: root.windowModel.feedback ? root.windowModel.feedback.texts.confirmMessage : ""
            wrapMode: Text.WordWrap
            font.pixelSize: 12
            color: QuillmarshPalette.ink
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "cancelClearButton"
                text: root.windowModel.feedback ? root.windowModel.feedback.texts.cancel : ""
                role: ButtonRole.Cancel
                onClicked: confirmation.close()
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "confirmDelete"
                text: root.windowModel.feedback ? root.windowModel.feedback.texts.confirmAction : ""
                role: ButtonRole.Destructive
                onClicked: root.windowModel.feedback.clearQueue()
            }
        }
    }

    QuillmarshPopup {
        id: diagnostics
        objectName: "diagnosticsSheet"
        readonly property bool wanted: root.windowModel.diagnostics !== null
        onWantedChanged: wanted ? open() : close()
        onClosed: {
            if (wanted)
                root.windowModel.closeDiagnostics();
        }
        Loader {
            active: root.windowModel.diagnostics !== null
            sourceComponent: DiagnosticsSheet {
                viewModel: root.windowModel.diagnostics
            }
        }
    }
}
