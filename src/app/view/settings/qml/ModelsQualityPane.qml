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

    // Around the column, on every side.
    readonly property int margin: 24

    contentWidth: availableWidth
    Component.onCompleted: pane.viewModel.viewShown()

    // Scrolls to a place a request named and puts the keyboard focus there:
    // "assistant", the assistant's switch. False for any other place.
    function reveal(place) {
        if (place !== "assistant")
            return false
        const view = pane.contentItem
        const top = assistantBrand.mapToItem(view.contentItem, 0, 0).y - pane.margin
        view.contentY = Math.max(0, Math.min(top, view.contentHeight - view.height))
        assistantRows.focusSwitch()
        return true
    }
    Component.onDestruction: pane.viewModel.viewHidden()

    // The scrolled content: the column with its margins, so that the bottom
    // margin is part of what scrolls and the last card never touches the
    // window's edge.
    Item {
        implicitWidth: pane.availableWidth
        implicitHeight: column.implicitHeight + 2 * pane.margin

        ColumnLayout {
            id: column
            x: Math.max(pane.margin, (pane.availableWidth - width) / 2)
            y: pane.margin
            width: Math.min(900, pane.availableWidth - 2 * pane.margin)
            spacing: 20

            QuillmarshSectionHeading {
                objectName: "paneHeading"
                title: qsTr("Models & Quality")
                systemImage: "cpu"
                Layout.fillWidth: true
            }
            BrandSection {
                objectName: "thisComputerSection"
                title: qsTr("This computer")
                Layout.fillWidth: true

                SetupBanner {
                    viewModel: pane.viewModel.banner
                    Layout.fillWidth: true
                }
            }
            BrandSection {
                objectName: "speechSection"
                title: qsTr("Speech recognition")
                subtitle: qsTr("Transcription, dictation, Listen Mode")
                systemImage: "waveform"
                Layout.fillWidth: true

                // The default transcription language, when nothing installed
                // recognises it: the same words the job setup sheet says.
                Text {
                    objectName: "transcriptionLanguageNotice"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: pane.viewModel.transcriptionLanguageNotice
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                RoleSection {
                    Layout.fillWidth: true
                    viewModel: pane.viewModel.speechSection
                }
            }
            BrandSection {
                objectName: "regionalSection"
                title: qsTr("Regional file recognition")
                // Shown only while this build can install a pack.
                visible: pane.viewModel.regionalPack.hasPacks
                Layout.fillWidth: true
                Component.onCompleted: pane.viewModel.regionalSectionShown()

                RegionalPackCard {
                    Layout.fillWidth: true
                    viewModel: pane.viewModel.regionalPack
                }
            }
            BrandSection {
                objectName: "speakerSection"
                title: qsTr("Speaker detection")
                visible: pane.viewModel.speakerModels.available
                Layout.fillWidth: true

                SpeakerModelsCard {
                    Layout.fillWidth: true
                    viewModel: pane.viewModel.speakerModels
                }
            }
            BrandSection {
                objectName: "fastSpeechSection"
                title: qsTr("Fast speech engine")
                visible: pane.viewModel.fastSpeech.available
                Layout.fillWidth: true

                FastSpeechCard {
                    Layout.fillWidth: true
                    viewModel: pane.viewModel.fastSpeech
                }
            }
            BrandSection {
                objectName: "meaningSearchSection"
                title: qsTr("Search by meaning")
                visible: pane.viewModel.sentenceEmbeddings.available
                Layout.fillWidth: true

                SentenceEmbeddingCard {
                    Layout.fillWidth: true
                    viewModel: pane.viewModel.sentenceEmbeddings
                }
            }
            BrandSection {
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
            BrandSection {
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
            BrandSection {
                id: assistantBrand
                objectName: "assistantSection"
                title: qsTr("AI Assistant")
                Layout.fillWidth: true

                AssistantSection {
                    id: assistantRows
                    viewModel: pane.viewModel.assistantSettings
                    Layout.fillWidth: true
                }
            }
            BrandSection {
                objectName: "technicalSection"
                title: qsTr("Technical details")
                Layout.fillWidth: true

                TechnicalDetailsSection {
                    viewModel: pane.viewModel.assistantSettings
                    Layout.fillWidth: true
                }
            }
        }
    }
}
