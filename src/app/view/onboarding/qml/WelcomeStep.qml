// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Onboarding

// Step 1 of 3: the welcome, the interface language (applied at once) and the
// optional local technical record.
ColumnLayout {
    id: step

    required property OnboardingModel flow
    readonly property WelcomeStepModel viewModel: flow.welcome

    spacing: 16

    Text {
        text: step.viewModel.eyebrow
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        color: QuillmarshPalette.accent
    }

    StepHeadingRow {
        objectName: "welcomeHeading"
        Layout.fillWidth: true
        flow: step.flow
        index: 0
        title: qsTr("Welcome to Quillmarsh")
        tile: QuillmarshFunctionalGlassModifier {
            cornerRadius: 16
            tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.10)
            Accessible.ignored: true
            SymbolImage {
                anchors.centerIn: parent
                systemName: "waveform"
                size: 17
                color: QuillmarshPalette.accent
            }
        }
    }

    Text {
        objectName: "welcomeIntro"
        Layout.fillWidth: true
        text: qsTr("Quillmarsh is local-first: dictation, local-file transcription, and supported translations run on this computer after setup. Network access is used for model and language-pack downloads, updates, URL imports, optional web search, and any remote AI server you configure.")
        font.pixelSize: 13
        lineHeight: 1.2
        wrapMode: Text.WordWrap
        color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.9)
    }

    Flow {
        Layout.fillWidth: true
        Layout.topMargin: 2
        spacing: 14
        Repeater {
            model: step.viewModel.highlights
            delegate: QuillmarshContentSurfaceModifier {
                id: chip
                required property int index
                required property string modelData
                cornerRadius: 12
                leftPadding: 12
                rightPadding: 12
                topPadding: 9
                bottomPadding: 9
                contentItem: Row {
                    spacing: 7
                    SymbolImage {
                        systemName: step.viewModel.highlightSymbols[chip.index]
                        size: 12
                        color: QuillmarshPalette.accent
                    }
                    Text {
                        text: chip.modelData
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: QuillmarshPalette.inkSecondary
                    }
                }
            }
        }
    }

    QuillmarshContentSurfaceModifier {
        Layout.fillWidth: true
        cornerRadius: 16
        padding: 16
        contentItem: RowLayout {
            spacing: 10
            SymbolImage {
                Layout.preferredWidth: 18
                systemName: "globe"
                size: 13
                color: QuillmarshPalette.accent
            }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true
                Text {
                    text: qsTr("Interface language")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Can be changed at any time in Settings.")
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                    color: QuillmarshPalette.inkTertiary
                }
            }
            QuillmarshPicker {
                objectName: "languagePicker"
                Layout.preferredWidth: 190
                model: step.viewModel.languageOptions
                currentIndex: step.viewModel.languageIndex
                onActivated: index => step.viewModel.languageIndex = index
                Basic.ToolTip.text: qsTr("Language of Quillmarsh's own menus and windows.")
                Basic.ToolTip.visible: hovered
                Accessible.name: qsTr("Interface language")
                Accessible.description: step.viewModel.languageAccessibleValue
            }
        }
    }

    QuillmarshContentSurfaceModifier {
        Layout.fillWidth: true
        cornerRadius: 16
        padding: 16
        contentItem: RowLayout {
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Keep a local technical record (optional)")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                    color: QuillmarshPalette.ink
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Off by default. If enabled, Quillmarsh stores technical events only on this computer. They can leave only after you open a diagnostic report, review it and press Send. Never included: recordings, transcripts, file names, documents, images, prompts or answers.")
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                    color: QuillmarshPalette.inkTertiary
                }
            }
            Basic.Switch {
                objectName: "technicalRecord"
                palette.dark: QuillmarshPalette.accent
                palette.midlight: QuillmarshPalette.hairline
                checked: step.viewModel.recordEnabled
                onToggled: step.viewModel.recordEnabled = checked
                Accessible.name: qsTr("Keep a local technical record (optional)")
                Accessible.description: step.viewModel.recordAccessibleValue
            }
        }
    }
}
