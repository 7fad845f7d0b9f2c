// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Llm
import Quillmarsh.Ui

// The meeting brief sheet: the brief being written, the brief itself or why it
// could not be written, with Copy and Read aloud once it is done. Whoever
// presents it closes it on `closeRequested` (the close button, and Escape
// through the popup's cancel button) and stops a brief still being written.
QuillmarshSheetScaffold {
    id: sheet

    required property MeetingSummaryViewModel viewModel

    signal closeRequested()

    minWidth: 560
    minHeight: 480

    header: Component {
        QuillmarshSheetHeader {
            systemImage: "list.bullet.clipboard.fill"
            tone: QuillmarshStatusTone.Information
            title: qsTr("Meeting brief")
            subtitle: sheet.viewModel.subtitle
            subtitleLineLimit: 1
            trailing: Component {
                QuillmarshNeutralIconButtonStyle {
                    objectName: "closeButton"
                    // The popup's Escape presses the cancel button.
                    property int role: ButtonRole.Cancel
                    size: 34
                    icon.name: "xmark"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    Accessible.name: qsTr("Close")
                    Basic.ToolTip.text: qsTr("Close")
                    Basic.ToolTip.visible: hovered
                    onClicked: sheet.closeRequested()
                }
            }
        }
    }

    content: Component {
        Item {
            id: area
            // The text area's own size: a long brief scrolls inside it and
            // never widens the sheet.
            implicitWidth: 516
            implicitHeight: 320

            Text {
                objectName: "idleText"
                visible: sheet.viewModel.state === MeetingSummaryViewModel.Idle
                anchors.fill: parent
                anchors.margins: 14
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                text: qsTr("No transcript selected.")
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
                opacity: 0.7
            }

            RowLayout {
                objectName: "workingRow"
                visible: sheet.viewModel.state === MeetingSummaryViewModel.Working
                anchors.left: parent.left
                anchors.top: parent.top
                spacing: 8

                // A small turning mark; with reduced motion it stands still.
                SymbolImage {
                    objectName: "progress"
                    systemName: "arrow.triangle.2.circlepath"
                    size: 13
                    color: QuillmarshPalette.accent
                    RotationAnimator on rotation {
                        from: 0
                        to: 360
                        duration: 1200
                        loops: Animation.Infinite
                        running: sheet.viewModel.state === MeetingSummaryViewModel.Working && !Appearance.reduceMotion
                    }
                }
                Text {
                    text: qsTr("Analyzing transcript…")
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkSecondary
                }
            }

            ColumnLayout {
                objectName: "doneArea"
                visible: sheet.viewModel.state === MeetingSummaryViewModel.Done
                anchors.fill: parent
                spacing: 8

                RowLayout {
                    objectName: "beginningOnlyNote"
                    visible: sheet.viewModel.coversBeginningOnly
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14

                    SymbolImage {
                        systemName: "info.circle"
                        size: 12
                        color: QuillmarshPalette.inkSecondary
                    }
                    Text {
                        text: qsTr("This brief covers the beginning of the transcript only.")
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: QuillmarshPalette.inkSecondary
                        Layout.fillWidth: true
                    }
                }

                Flickable {
                    id: resultScroll
                    objectName: "resultScroll"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.margins: 14
                    clip: true
                    contentWidth: width
                    contentHeight: resultText.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AlwaysOn }

                    TextEdit {
                        id: resultText
                        objectName: "resultText"
                        width: resultScroll.width
                        padding: 12
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: sheet.viewModel.result
                        font.pixelSize: 13
                        color: QuillmarshPalette.ink
                        selectionColor: QuillmarshPalette.accent
                    }
                }
            }

            QuillmarshStatusSurfaceModifier {
                objectName: "failureNotice"
                visible: sheet.viewModel.state === MeetingSummaryViewModel.Failed
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                tone: QuillmarshStatusTone.Danger
                cornerRadius: 16
                padding: 14

                RowLayout {
                    width: parent.width
                    spacing: 12

                    QuillmarshNoticeIcon {
                        systemName: "exclamationmark.triangle.fill"
                        tone: QuillmarshStatusTone.Danger
                        Layout.alignment: Qt.AlignTop
                    }
                    ColumnLayout {
                        spacing: 10
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter

                        Text {
                            objectName: "failureText"
                            text: sheet.viewModel.failureMessage
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: QuillmarshPalette.ink
                            Layout.fillWidth: true
                        }
                        // The model the brief needs is downloaded there; the
                        // sheet closes as the window goes to the pane.
                        LiquidGhostButtonStyle {
                            objectName: "openModelsButton"
                            visible: sheet.viewModel.showsOpenModels
                            text: qsTr("Open Models & Quality")
                            icon.name: "cpu"
                            font.pixelSize: 12
                            onClicked: {
                                sheet.viewModel.openModels()
                                sheet.closeRequested()
                            }
                        }
                    }
                }
            }
        }
    }

    footer: Component {
        RowLayout {
            spacing: 10

            LiquidGhostButtonStyle {
                objectName: "copyButton"
                visible: sheet.viewModel.showsActions
                text: qsTr("Copy")
                icon.name: "doc.on.doc"
                font.pixelSize: 12
                onClicked: sheet.viewModel.copy()
            }
            LiquidGhostButtonStyle {
                objectName: "readAloudButton"
                visible: sheet.viewModel.showsActions
                text: sheet.viewModel.readAloudTitle
                icon.name: sheet.viewModel.readAloudIcon
                font.pixelSize: 12
                onClicked: sheet.viewModel.toggleReadAloud()
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "engineNote"
                // The brief is written by the local language model, always:
                // nothing of the transcript leaves the computer for it.
                text: qsTr("Local AI · the transcript stays on this computer")
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.maximumWidth: 320
            }
        }
    }
}
