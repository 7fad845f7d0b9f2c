// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// "Meetings & app audio": while a capture runs only its card; otherwise the
// buttons that start one, the hint and the capture's last note.
ColumnLayout {
    id: section

    required property MeetingAudioSectionModel viewModel

    spacing: 16

    QuillmarshSectionHeading {
        title: qsTr("Meetings & app audio")
        subtitle: qsTr("Record what another app plays — Zoom, Teams, a browser tab, everything")
        Layout.topMargin: 8
        Layout.fillWidth: true
    }

    SystemAudioRecordingCard {
        objectName: "recordingCard"
        visible: section.viewModel.isCapturing
        viewModel: section.viewModel.recordingCard
        Layout.fillWidth: true
    }

    RowLayout {
        objectName: "captureButtons"
        visible: !section.viewModel.isCapturing
        spacing: 8
        Layout.fillWidth: true

        // A disabled button gets no hover, so each place carries its tooltip.
        Item {
            implicitWidth: zoom.implicitWidth
            implicitHeight: zoom.implicitHeight
            Basic.ToolTip.text: section.viewModel.zoomTooltip
            Basic.ToolTip.visible: zoomHover.hovered
            Basic.ToolTip.delay: 600
            HoverHandler { id: zoomHover }
            LiquidGhostButtonStyle {
                id: zoom
                objectName: "zoomButton"
                anchors.fill: parent
                text: section.viewModel.zoomTitle
                icon.name: "video.fill"
                enabled: section.viewModel.zoomRunning
                onClicked: section.viewModel.recordZoom()
            }
        }
        Item {
            implicitWidth: teams.implicitWidth
            implicitHeight: teams.implicitHeight
            Basic.ToolTip.text: section.viewModel.teamsTooltip
            Basic.ToolTip.visible: teamsHover.hovered
            Basic.ToolTip.delay: 600
            HoverHandler { id: teamsHover }
            LiquidGhostButtonStyle {
                id: teams
                objectName: "teamsButton"
                anchors.fill: parent
                text: section.viewModel.teamsTitle
                icon.name: "person.3.fill"
                enabled: section.viewModel.teamsRunning
                onClicked: section.viewModel.recordTeams()
            }
        }
        LiquidGhostButtonStyle {
            objectName: "pickAppButton"
            text: qsTr("Pick an app…")
            icon.name: "app.badge"
            onClicked: section.viewModel.openAppAudioPicker()
        }
        LiquidGhostButtonStyle {
            objectName: "allAudioButton"
            text: qsTr("All system audio")
            icon.name: "speaker.wave.3.fill"
            Basic.ToolTip.text: qsTr("Record everything this computer plays")
            Basic.ToolTip.visible: hovered
            Basic.ToolTip.delay: 600
            onClicked: section.viewModel.recordAllSystemAudio()
        }
        Item { Layout.fillWidth: true }
    }

    Text {
        objectName: "captureHint"
        visible: !section.viewModel.isCapturing
        text: qsTr("The recording is transcribed and saved to the Library when you stop.")
        font.pixelSize: 11
        color: QuillmarshPalette.inkTertiary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    QuillmarshStatusSurfaceModifier {
        objectName: "captureNote"
        visible: !section.viewModel.isCapturing && section.viewModel.showsNote
        tone: section.viewModel.noteTone
        cornerRadius: 16
        padding: 12
        Layout.fillWidth: true

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12
            QuillmarshNoticeIcon {
                systemName: section.viewModel.noteIcon
                tone: section.viewModel.noteTone
            }
            Text {
                text: section.viewModel.note
                font.pixelSize: 13
                color: QuillmarshPalette.ink
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            QuillmarshNeutralIconButtonStyle {
                objectName: "clearNoteButton"
                size: 30
                icon.name: "xmark"
                Accessible.name: qsTr("Dismiss")
                onClicked: section.viewModel.clearNote()
            }
        }
    }
}
