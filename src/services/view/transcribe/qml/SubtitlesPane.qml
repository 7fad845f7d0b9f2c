// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe

// The subtitles section: the picker of recordings with timecodes (or the
// chosen recording's editor area), then the floating captions card. The
// deletion of a recording asks first.
Basic.ScrollView {
    id: pane

    required property SubtitlesPaneModel viewModel

    contentWidth: availableWidth
    Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOn

    ColumnLayout {
        id: column
        x: Math.max(24, (pane.availableWidth - width) / 2)
        y: 24
        width: Math.min(900, pane.availableWidth - 48)
        spacing: 13

        // --- editor mode ---
        RowLayout {
            objectName: "editorHeader"
            visible: pane.viewModel.isEditorMode
            Layout.fillWidth: true
            spacing: 8

            QuillmarshNeutralIconButtonStyle {
                objectName: "backButton"
                size: 30
                icon.name: "chevron.left"
                font.pixelSize: 11
                font.weight: Font.Bold
                Accessible.name: qsTr("Pick another recording")
                Basic.ToolTip.text: qsTr("Pick another recording")
                Basic.ToolTip.visible: hovered
                onClicked: pane.viewModel.goBack()
            }
            SubtitleBadge { side: 30 }
            SubtitleTitleBlock {
                Layout.fillWidth: true
                spacing: 1
                title: pane.viewModel.editorTitle
                facts: pane.viewModel.editorFacts
                titleSize: 13
                titleWeight: Font.DemiBold
            }
        }
        QuillmarshContentSurfaceModifier {
            objectName: "editorSlot"
            visible: pane.viewModel.isEditorMode
            Layout.fillWidth: true
            Layout.minimumHeight: 480
            Layout.preferredHeight: Math.max(480, pane.availableHeight - 110)
            cornerRadius: 14

            // The editor comes from the library's views, by address.
            Loader {
                id: editorLoader
                objectName: "subtitleEditorLoader"
                anchors.fill: parent
                function show() {
                    if (pane.viewModel.editor)
                        setSource(pane.viewModel.editorComponent, {viewModel: pane.viewModel.editor});
                    else
                        source = "";
                }
                Component.onCompleted: show()
                Connections {
                    target: pane.viewModel
                    function onEditorChanged() { editorLoader.show() }
                }
            }
            Text {
                visible: pane.viewModel.editor === null
                anchors.centerIn: parent
                width: Math.min(480, parent.width - 48)
                text: qsTr("The subtitle editor is not part of this build.")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: QuillmarshPalette.inkSecondary
            }
        }

        // --- picker mode ---
        QuillmarshSectionHeading {
            visible: !pane.viewModel.isEditorMode
            Layout.fillWidth: true
            Layout.topMargin: 8
            title: qsTr("Pick a recording")
            subtitle: qsTr("Every transcript with timecodes can become subtitles")
        }
        QuillmarshContentSurfaceModifier {
            objectName: "emptyState"
            visible: pane.viewModel.showsEmptyState
            Layout.fillWidth: true
            cornerRadius: 16
            padding: 24

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 12

                QuillmarshContentSurfaceModifier {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 52
                    implicitHeight: 52
                    cornerRadius: 15
                    SymbolImage {
                        anchors.centerIn: parent
                        systemName: "captions.bubble"
                        size: 28
                        font.weight: Font.Medium
                        color: QuillmarshPalette.accent
                    }
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: 480
                    Layout.fillWidth: true
                    text: qsTr("Nothing with timecodes yet — transcribe a recording first (Transcribe) and it appears here.")
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkSecondary
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 10
                    LiquidGoldButtonStyle {
                        objectName: "transcribeButton"
                        text: qsTr("Transcribe")
                        icon.name: "waveform"
                        onClicked: pane.viewModel.openTranscribe()
                    }
                    LiquidGhostButtonStyle {
                        objectName: "translateButton"
                        text: qsTr("Translate")
                        icon.name: "character.bubble"
                        onClicked: pane.viewModel.openTranslate()
                    }
                }
            }
        }
        Repeater {
            objectName: "recordingRows"
            model: pane.viewModel.isEditorMode ? null : pane.viewModel.recordings

            delegate: QuillmarshContentSurfaceModifier {
                id: row

                required property int index
                required property string itemId
                required property string title
                required property string facts

                Layout.fillWidth: true
                cornerRadius: 13

                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8

                    Basic.AbstractButton {
                        id: recordingButton
                        objectName: "recordingButton"
                        // Where the row sits in the window, for scripts that drive it.
                        Timer {
                            interval: 1000
                            repeat: true
                            running: recordingButton.visible
                            onTriggered: pane.viewModel.notePlacement("recording " + (row.index + 1),
                                recordingButton.mapToItem(null, 0, 0, recordingButton.width, recordingButton.height))
                        }
                        Layout.fillWidth: true
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 11
                        bottomPadding: 11
                        Accessible.name: row.title
                        onClicked: pane.viewModel.choose(row.itemId)
                        contentItem: RowLayout {
                            spacing: 11
                            SubtitleBadge { side: 32 }
                            SubtitleTitleBlock {
                                Layout.fillWidth: true
                                title: row.title
                                facts: row.facts
                            }
                            SymbolImage {
                                systemName: "chevron.right"
                                size: 10
                                font.weight: Font.DemiBold
                                color: QuillmarshPalette.inkTertiary
                            }
                        }
                    }
                    Basic.ToolButton {
                        objectName: "recordingActions"
                        Layout.preferredWidth: 30
                        Layout.preferredHeight: 30
                        Layout.rightMargin: 8
                        Accessible.name: qsTr("Recording actions")
                        contentItem: SymbolImage {
                            systemName: "ellipsis"
                            color: QuillmarshPalette.inkSecondary
                        }
                        background: Item {}
                        onClicked: actions.open()

                        QuillmarshMenu {
                            id: actions
                            QuillmarshMenuItem {
                                objectName: "deleteFromLibrary"
                                destructive: true
                                text: qsTr("Delete from Library")
                                icon.name: "trash"
                                onTriggered: pane.viewModel.requestDelete(row.itemId)
                            }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "hint"
            visible: !pane.viewModel.isEditorMode
            Layout.fillWidth: true
            text: qsTr("Have an SRT / VTT file? Drop it on Translate — the timings are preserved and the translated file is saved next to the original, in a “translate” folder.")
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkTertiary
        }

        // --- floating captions ---
        QuillmarshSectionHeading {
            Layout.fillWidth: true
            Layout.topMargin: 8
            title: qsTr("Floating captions")
            subtitle: qsTr("Live subtitles for the microphone, over every window")
        }
        Loader {
            objectName: "liveCaptionsCardSpot"
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            active: pane.viewModel.liveCaptionsCard !== null
            sourceComponent: LiveCaptionsCard {
                objectName: "liveCaptionsCard"
                viewModel: pane.viewModel.liveCaptionsCard
            }
        }
    }

    QuillmarshDialog {
        id: confirmation
        objectName: "deleteConfirmation"
        width: Math.min(440, pane.width - 48)
        x: (pane.width - width) / 2
        y: Math.max(24, (pane.height - height) / 3)
        title: qsTr("Delete transcript?")
        // Shown while the window holds a recording to delete; any dismissal clears it.
        readonly property bool wanted: pane.viewModel.showsDeleteConfirmation
        onWantedChanged: wanted ? open() : close()
        Component.onCompleted: if (wanted) open()
        onClosed: {
            if (wanted)
                pane.viewModel.cancelDelete();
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
            text: qsTr("The transcript and its subtitles will be removed from the Library. The original recording is kept. You can undo this deletion.")
            wrapMode: Text.WordWrap
            color: QuillmarshPalette.ink
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "cancelDeleteButton"
                role: ButtonRole.Cancel
                Layout.bottomMargin: 18
                text: qsTr("Cancel")
                onClicked: pane.viewModel.cancelDelete()
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "confirmDeleteButton"
                Layout.bottomMargin: 18
                Layout.rightMargin: 18
                text: qsTr("Delete")
                onClicked: pane.viewModel.confirmDelete()
            }
        }
    }
}
