// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Library
import Quillmarsh.Ui

// The subtitle editor of one transcript: the toolbar, the notice slot, the
// list of segments (editable rows or SRT cues) and the playback bar.
// Embedded in the subtitles pane it is a column with Save and Done in the
// toolbar; in the Library's sheet it has a header with a close button and
// Save and Done in the footer. Ctrl+Z undoes, Ctrl+S saves, Escape asks to
// close, Return is Done except inside a text field (where Ctrl+Return saves).
FocusScope {
    id: editor

    required property SubtitleEditorViewModel viewModel
    readonly property SubtitleClipPlayer player: viewModel ? viewModel.player : null
    readonly property bool srt: viewModel.format === SubtitleEditorViewModel.Srt
    // A text field has the keyboard: Return belongs to it.
    readonly property bool typing: Window.activeFocusItem !== null
                                   && Window.activeFocusItem.hasOwnProperty("cursorPosition")
    // A dialog of the editor is open: the keys are the dialog's.
    readonly property bool asking: discardPrompt.opened || failureAlert.opened || saveDialog.visible

    implicitWidth: 720
    implicitHeight: 560

    Component.onDestruction: if (player) player.leaveScreen()

    Shortcut {
        sequences: ["Ctrl+Z"]
        enabled: editor.visible && editor.viewModel.canUndo && !editor.asking
        onActivated: editor.viewModel.undo()
    }
    Shortcut {
        sequences: ["Ctrl+S"]
        enabled: editor.visible && editor.viewModel.isChanged && !editor.asking
        onActivated: editor.viewModel.save()
    }
    // In the sheet the popup's own keys press the close and Done buttons.
    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: editor.visible && editor.viewModel.embedded && !editor.asking
        onActivated: editor.viewModel.requestClose()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: editor.visible && editor.viewModel.embedded && !editor.typing && !editor.asking
        onActivated: editor.viewModel.saveAndClose()
    }

    // ---- parts

    component Toolbar: RowLayout {
        spacing: 10

        LiquidGhostButtonStyle {
            objectName: "undoButton"
            text: qsTr("Undo")
            icon.name: "arrow.uturn.backward"
            enabled: editor.viewModel.canUndo
            Basic.ToolTip.text: editor.viewModel.undoHelp
            Basic.ToolTip.visible: hovered
            onClicked: editor.viewModel.undo()
        }
        Item { Layout.fillWidth: true }
        Row {
            objectName: "formatPicker"
            Layout.preferredWidth: 140
            Accessible.role: Accessible.PageTabList
            Accessible.name: qsTr("Editor format")
            Accessible.description: editor.srt ? "SRT" : qsTr("Text")
            Repeater {
                model: [SubtitleEditorViewModel.Text, SubtitleEditorViewModel.Srt]
                delegate: QuillmarshCompactGhostButtonStyle {
                    required property int modelData
                    readonly property bool selected: editor.viewModel.format === modelData
                    width: 70
                    text: modelData === SubtitleEditorViewModel.Srt ? "SRT" : qsTr("Text")
                    tint: selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                    checkable: true
                    checked: selected
                    onClicked: editor.viewModel.format = modelData
                }
            }
        }
        LiquidGhostButtonStyle {
            id: exportButton
            objectName: "exportButton"
            PlacementNote { target: exportButton; part: "export"; sink: editor.viewModel }
            text: qsTr("Export")
            icon.name: "square.and.arrow.up"
            onClicked: exportMenu.open()
            QuillmarshMenu {
                id: exportMenu
                y: exportButton.height
                QuillmarshMenuItem {
                    id: exportSrtItem
                    PlacementNote { target: exportSrtItem; part: "export srt"; sink: editor.viewModel }
                    text: qsTr("Export SRT (.srt)")
                    onTriggered: editor.viewModel.exportSubtitles(SubtitleEditorViewModel.SrtFile)
                }
                QuillmarshMenuItem {
                    text: qsTr("Export WebVTT (.vtt)")
                    onTriggered: editor.viewModel.exportSubtitles(SubtitleEditorViewModel.WebVttFile)
                }
                QuillmarshMenuItem {
                    text: qsTr("Export plain text (.txt)")
                    onTriggered: editor.viewModel.exportSubtitles(SubtitleEditorViewModel.PlainTextFile)
                }
            }
        }
        RowLayout {
            visible: editor.viewModel.showsTranslateAll
            spacing: 0
            LiquidGhostButtonStyle {
                objectName: "translateAllButton"
                text: editor.viewModel.translateLabel
                icon.name: "character.bubble"
                enabled: editor.viewModel.canTranslateAll
                Basic.ToolTip.text: editor.viewModel.translateHelp
                Basic.ToolTip.visible: hovered
                onClicked: editor.viewModel.translateAll()
            }
            QuillmarshNeutralIconButtonStyle {
                id: languageButton
                objectName: "translateLanguageButton"
                size: 30
                icon.name: "chevron.down"
                font.pixelSize: 10
                Accessible.name: qsTr("Pick a language to translate into")
                onClicked: languageMenu.open()
                QuillmarshMenu {
                    id: languageMenu
                    y: languageButton.height
                    Repeater {
                        model: editor.viewModel.translateChoices
                        delegate: QuillmarshMenuItem {
                            required property var modelData
                            text: modelData.label
                            checked: modelData.checked
                            onTriggered: editor.viewModel.chooseTranslateTarget(modelData.code)
                        }
                    }
                }
            }
        }
        SaveButtons { visible: editor.viewModel.embedded }
    }

    component SaveButtons: RowLayout {
        spacing: 10
        LiquidGhostButtonStyle {
            id: saveButton
            objectName: "saveButton"
            PlacementNote { target: saveButton; part: "save"; sink: editor.viewModel }
            text: qsTr("Save")
            enabled: editor.viewModel.isChanged
            Basic.ToolTip.text: editor.viewModel.saveHelp
            Basic.ToolTip.visible: hovered
            onClicked: editor.viewModel.save()
        }
        LiquidGoldButtonStyle {
            id: doneButton
            objectName: "doneButton"
            PlacementNote { target: doneButton; part: "done"; sink: editor.viewModel }
            text: qsTr("Done")
            // Return inside a text field, or in a dialog, is theirs.
            isDefaultAction: !editor.typing && !editor.asking
            Basic.ToolTip.text: qsTr("Save and close the editor")
            Basic.ToolTip.visible: hovered
            onClicked: editor.viewModel.saveAndClose()
        }
    }

    component Notice: QuillmarshStatusSurfaceModifier {
        id: notice
        readonly property int kind: editor.viewModel.notice
        readonly property bool translating: kind === SubtitleEditorViewModel.Translating
        readonly property bool finished: kind === SubtitleEditorViewModel.Translated
                                         || kind === SubtitleEditorViewModel.TranslateFailed
        objectName: "notice"
        visible: kind !== SubtitleEditorViewModel.None
        cornerRadius: 16
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        tone: translating ? QuillmarshStatusTone.Information
              : kind === SubtitleEditorViewModel.Translated ? QuillmarshStatusTone.Success
              : QuillmarshStatusTone.Danger
        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 9
            QuillmarshNoticeIcon {
                tone: notice.tone
                systemName: notice.translating ? "character.bubble"
                            : notice.kind === SubtitleEditorViewModel.Translated ? "checkmark.circle.fill"
                            : "exclamationmark.triangle.fill"
            }
            Text {
                objectName: "noticeText"
                Layout.fillWidth: true
                text: editor.viewModel.noticeText
                wrapMode: Text.Wrap
                maximumLineCount: notice.translating ? 1 : 2
                elide: Text.ElideRight
                font.pixelSize: 11
                color: QuillmarshPalette.ink
            }
            QuillmarshCompactGhostButtonStyle {
                objectName: "stopTranslationButton"
                visible: notice.translating
                text: qsTr("Stop")
                onClicked: editor.viewModel.stopTranslation()
            }
            QuillmarshCompactGhostButtonStyle {
                objectName: "showTranslationsButton"
                visible: notice.finished
                text: qsTr("Show in the file manager")
                enabled: editor.viewModel.canShowTranslations
                Basic.ToolTip.text: enabled ? qsTr("Reveal the translated subtitles in the file manager")
                                            : qsTr("Nothing was written in the last run")
                Basic.ToolTip.visible: hovered
                onClicked: editor.viewModel.showTranslations()
            }
            QuillmarshNeutralIconButtonStyle {
                objectName: "hideNoticeButton"
                visible: notice.finished
                size: 30
                icon.name: "xmark"
                font.pixelSize: 11
                Accessible.name: qsTr("Hide this message")
                Basic.ToolTip.text: qsTr("Hide this message")
                Basic.ToolTip.visible: hovered
                onClicked: editor.viewModel.hideNotice()
            }
        }
    }

    component PlaybackBar: RowLayout {
        spacing: 12
        QuillmarshNeutralIconButtonStyle {
            id: playPauseButton
            objectName: "playPauseButton"
            PlacementNote { target: playPauseButton; part: "play"; sink: editor.viewModel }
            size: 30
            icon.name: editor.player.isPlaying ? "pause.fill" : "play.fill"
            font.pixelSize: 13
            enabled: editor.player.playable
            Accessible.name: editor.player.isPlaying ? qsTr("Pause") : qsTr("Play")
            Basic.ToolTip.text: enabled ? "" : qsTr("No audio for this transcript")
            Basic.ToolTip.visible: hovered && !enabled
            onClicked: editor.player.togglePlayback()
        }
        Text {
            objectName: "playbackPosition"
            text: editor.player.positionText
            font.pixelSize: 11
            font.family: "monospace"
            color: QuillmarshPalette.inkSecondary
        }
        Item {
            id: scrubber
            objectName: "scrubber"
            Layout.fillWidth: true
            Layout.preferredHeight: 12
            activeFocusOnTab: editor.player.playable
            Accessible.role: Accessible.Slider
            Accessible.name: qsTr("Playback position")
            Accessible.description: editor.player.positionText
            Accessible.onIncreaseAction: editor.player.nudgePlayback(1)
            Accessible.onDecreaseAction: editor.player.nudgePlayback(-1)
            Keys.onLeftPressed: editor.player.nudgePlayback(-1)
            Keys.onRightPressed: editor.player.nudgePlayback(1)
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 4
                radius: 2
                color: QuillmarshPalette.hairline
            }
            Rectangle {
                objectName: "scrubberProgress"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width * editor.player.progress
                height: 4
                radius: 2
                color: QuillmarshPalette.accent
            }
            MouseArea {
                anchors.fill: parent
                enabled: editor.player.playable
                onClicked: mouse => {
                    scrubber.forceActiveFocus()
                    editor.player.seekToFraction(mouse.x / width)
                }
            }
            QuillmarshFocusRing { anchors.fill: parent; shown: scrubber.activeFocus; cornerRadius: 6 }
        }
        Text {
            objectName: "noAudioNote"
            visible: !editor.player.playable
            text: qsTr("No audio for this transcript")
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }

    component SegmentList: ListView {
        objectName: "segmentList"
        clip: true
        spacing: editor.srt ? 6 : 10
        topMargin: 14
        bottomMargin: 14
        leftMargin: 14
        rightMargin: 14
        boundsBehavior: Flickable.StopAtBounds
        model: editor.viewModel.segments
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AlwaysOn }
        delegate: SubtitleSegmentRow {
            width: ListView.view.width - 28
            viewModel: editor.viewModel
            srt: editor.srt
        }
    }

    // ---- the two presentations

    Component {
        id: embeddedLayout
        ColumnLayout {
            spacing: 0
            QuillmarshFunctionalGlassModifier {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 12
                cornerRadius: 16
                padding: 12
                Toolbar { anchors.left: parent.left; anchors.right: parent.right }
            }
            Notice {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 8
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: 1
                color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                               QuillmarshPalette.inkSecondary.b, 0.2)
            }
            SegmentList {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                               QuillmarshPalette.inkSecondary.b, 0.2)
            }
            QuillmarshFunctionalGlassModifier {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                cornerRadius: 16
                leftPadding: 14
                rightPadding: 14
                topPadding: 10
                bottomPadding: 10
                PlaybackBar { anchors.left: parent.left; anchors.right: parent.right }
            }
        }
    }

    Component {
        id: sheetLayout
        QuillmarshSheetScaffold {
            minWidth: 720
            minHeight: 560
            header: QuillmarshSheetHeader {
                systemImage: "captions.bubble.fill"
                tone: QuillmarshStatusTone.Information
                title: qsTr("Subtitle editor")
                subtitle: editor.viewModel.sourceName
                subtitleLineLimit: 1
                trailing: QuillmarshNeutralIconButtonStyle {
                    objectName: "closeButton"
                    size: 34
                    // Escape presses it, through the sheet's keys.
                    property int role: ButtonRole.Cancel
                    icon.name: "xmark"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    Accessible.name: qsTr("Close")
                    Basic.ToolTip.text: qsTr("Close")
                    Basic.ToolTip.visible: hovered
                    onClicked: editor.viewModel.requestClose()
                }
            }
            content: ColumnLayout {
                spacing: 12
                QuillmarshFunctionalGlassModifier {
                    Layout.fillWidth: true
                    cornerRadius: 16
                    padding: 12
                    Toolbar { anchors.left: parent.left; anchors.right: parent.right }
                }
                Notice { Layout.fillWidth: true }
                QuillmarshContentSurfaceModifier {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 300
                    cornerRadius: 14
                    SegmentList { anchors.fill: parent }
                }
            }
            footer: RowLayout {
                spacing: 10
                PlaybackBar { Layout.fillWidth: true }
                SaveButtons {}
            }
        }
    }

    Loader {
        objectName: "presentation"
        anchors.fill: parent
        sourceComponent: editor.viewModel.embedded ? embeddedLayout : sheetLayout
    }

    // ---- prompts and dialogs

    QuillmarshDialog {
        id: discardPrompt
        objectName: "discardPrompt"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: 420
        padding: 0
        background: Rectangle {
            radius: 14
            color: QuillmarshPalette.surface
            border.color: QuillmarshPalette.hairline
        }
        readonly property bool wanted: editor.viewModel.confirmDiscard
        onWantedChanged: wanted ? open() : close()
        onClosed: if (wanted) editor.viewModel.keepEditing()
        contentItem: ColumnLayout {
            spacing: 10
            Text {
                Layout.fillWidth: true
                Layout.margins: 18
                Layout.bottomMargin: 0
                text: qsTr("Discard changes?")
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 18
                Layout.rightMargin: 18
                text: qsTr("Your subtitle edits have not been saved.")
                wrapMode: Text.Wrap
                color: QuillmarshPalette.inkSecondary
            }
            RowLayout {
                Layout.margins: 18
                spacing: 8
                Item { Layout.fillWidth: true }
                LiquidGhostButtonStyle {
                    objectName: "keepEditingButton"
                    role: ButtonRole.Cancel
                    text: qsTr("Keep editing")
                    onClicked: editor.viewModel.keepEditing()
                }
                QuillmarshDestructiveButtonStyle {
                    objectName: "discardButton"
                    text: qsTr("Discard")
                    onClicked: editor.viewModel.discard()
                }
            }
        }
    }

    // The system's save dialog, when the editor was given no other one.
    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        // Qt's own dialog reads "Open" on its button in every mode unless told.
        acceptLabel: qsTr("Save")
        rejectLabel: qsTr("Cancel")
        onAccepted: if (editor.viewModel.fileDialog) editor.viewModel.fileDialog.accept(selectedFile)
        onRejected: if (editor.viewModel.fileDialog) editor.viewModel.fileDialog.reject()
    }
    Connections {
        target: editor.viewModel.fileDialog
        function onOpenRequested() {
            saveDialog.selectedFile = editor.viewModel.fileDialog.proposedFile
            saveDialog.open()
        }
    }

    QuillmarshDialog {
        id: failureAlert
        objectName: "exportFailureAlert"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        padding: 0
        background: Item {}
        readonly property bool wanted: editor.viewModel.exportFailureShown
        onWantedChanged: wanted ? open() : close()
        onClosed: editor.viewModel.dismissExportFailure()
        contentItem: QuillmarshSheetScaffold {
            sheetWidth: 420
            header: QuillmarshSheetHeader {
                systemImage: "exclamationmark.triangle.fill"
                tone: QuillmarshStatusTone.Warning
                title: editor.viewModel.exportFailureTitle
            }
            content: Text {
                objectName: "exportFailureText"
                text: editor.viewModel.exportFailureText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }
            footer: RowLayout {
                Item { Layout.fillWidth: true }
                LiquidGoldButtonStyle {
                    text: qsTr("OK")
                    isDefaultAction: true
                    onClicked: failureAlert.close()
                }
            }
        }
    }
}
