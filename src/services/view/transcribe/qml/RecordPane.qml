// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// The record section in a vertical scroll view: the voice-note card, meetings
// and app audio, the transcription service's progress line while it has one,
// the last dictations, then the place of the recent results. At most 900 wide, centred, padded 24.
Basic.ScrollView {
    id: pane

    required property RecordPaneModel viewModel

    contentWidth: availableWidth
    Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOn

    Item {
        width: pane.availableWidth
        implicitHeight: content.implicitHeight + 48

        ColumnLayout {
            id: content
            width: Math.min(900, parent.width - 48)
            x: (parent.width - width) / 2
            y: 24
            spacing: 16

            VoiceNoteCard {
                viewModel: pane.viewModel.voiceNote
                Layout.fillWidth: true
            }

            MeetingAudioSection {
                viewModel: pane.viewModel.meetings
                Layout.fillWidth: true
            }

            QuillmarshStatusSurfaceModifier {
                objectName: "progressRow"
                visible: pane.viewModel.showsProgress
                tone: pane.viewModel.progressTone
                cornerRadius: 16
                padding: 12
                Layout.fillWidth: true

                RowLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 12
                    QuillmarshNoticeIcon {
                        systemName: pane.viewModel.progressIcon
                        tone: pane.viewModel.progressTone
                    }
                    Text {
                        text: pane.viewModel.progressText
                        font.pixelSize: 13
                        color: QuillmarshPalette.ink
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }

            // The last dictations, to copy again; an empty tray draws nothing.
            Loader {
                objectName: "dictationTraySpot"
                Layout.fillWidth: true
                active: pane.viewModel.tray !== null
                visible: active && pane.viewModel.tray.count > 0
                Layout.preferredHeight: item ? item.implicitHeight : 0
                sourceComponent: DictationTrayView {
                    objectName: "dictationTray"
                    viewModel: pane.viewModel.tray
                }
            }

            // The transcribe pane's recent results.
            Loader {
                objectName: "recentResultsSpot"
                Layout.fillWidth: true
                active: pane.viewModel.recent !== null
                sourceComponent: RecentHistoryStrip {
                    objectName: "recentStrip"
                    viewModel: pane.viewModel.recent
                }
            }
        }
    }
}
