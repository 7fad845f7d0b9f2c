// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The "Models & Quality" pane: its seven titled sections in a scrolling
// column. Coming on screen starts the pane's status refreshes; leaving drops
// those, while the jobs the user started go on.
Basic.ScrollView {
    id: pane

    required property ModelsQualityPaneModel viewModel

    contentWidth: availableWidth
    Component.onCompleted: pane.viewModel.viewShown()
    Component.onDestruction: pane.viewModel.viewHidden()

    ColumnLayout {
        x: Math.max(24, (pane.availableWidth - width) / 2)
        y: 24
        width: Math.min(900, pane.availableWidth - 48)
        spacing: 20

        PaneSection {
            objectName: "thisComputerSection"
            title: qsTr("This computer")
            Layout.fillWidth: true

            SetupBanner {
                viewModel: pane.viewModel.banner
                Layout.fillWidth: true
            }
        }
        PaneSection {
            objectName: "speechSection"
            title: qsTr("Speech recognition")
            subtitle: qsTr("Transcription, dictation, Listen Mode")
            systemImage: "waveform"
            Layout.fillWidth: true

            RoleSection {
                Layout.fillWidth: true
                viewModel: pane.viewModel.speechSection
            }
        }
        PaneSection {
            objectName: "regionalSection"
            title: qsTr("Regional file recognition")
            Layout.fillWidth: true
            Component.onCompleted: pane.viewModel.regionalSectionShown()

            RegionalPackCard {
                Layout.fillWidth: true
                viewModel: pane.viewModel.regionalPack
            }
        }
        PaneSection {
            objectName: "languageModelSection"
            title: qsTr("Language model")
            subtitle: pane.viewModel.languageModelDescription
            systemImage: "brain"
            Layout.fillWidth: true

            RoleSection {
                Layout.fillWidth: true
                viewModel: pane.viewModel.languageModelSection
            }
        }
        PaneSection {
            objectName: "voiceSection"
            title: qsTr("Voice")
            subtitle: qsTr("Read aloud, spoken answers")
            systemImage: "speaker.wave.2"
            Layout.fillWidth: true

            RoleSection {
                Layout.fillWidth: true
                viewModel: pane.viewModel.voiceSection
            }
        }
        PaneSection {
            objectName: "assistantSection"
            title: qsTr("AI Assistant")
            Layout.fillWidth: true

            AssistantSection {
                viewModel: pane.viewModel.assistantSettings
                Layout.fillWidth: true
            }
        }
        PaneSection {
            objectName: "technicalSection"
            title: qsTr("Technical details")
            Layout.fillWidth: true
            Layout.bottomMargin: 24

            TechnicalDetailsSection {
                viewModel: pane.viewModel.assistantSettings
                Layout.fillWidth: true
            }
        }
    }
}
