// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The Transcription pane: the transcription language; for developers the
// speech engine, the quality of the Whisper-family model and the fast engine;
// the link helper, the technical record, the download region and speaker
// detection. Every control writes its setting at once.
Basic.ScrollView {
    id: pane

    required property TranscriptionPaneModel viewModel

    contentWidth: availableWidth
    Component.onCompleted: pane.viewModel.viewShown()

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        implicitHeight: 1
        color: QuillmarshPalette.hairline
    }
    component Paragraph: Text {
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
    }
    component BoundSwitch: SettingSwitch {
        required property string setting
        checked: pane.viewModel.settings[setting]
        onToggled: pane.viewModel.settings[setting] = checked
        onText: qsTr("On")
        offText: qsTr("Off")
    }
    // One choice of an inline picker: every choice stands in the card, the
    // chosen one marked.
    component Choice: Basic.AbstractButton {
        id: choice
        property string label
        property bool selected
        topPadding: 5
        bottomPadding: 5
        leftPadding: 4
        rightPadding: 4
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checked: selected
        contentItem: RowLayout {
            spacing: 8
            SymbolImage {
                systemName: choice.selected ? "largecircle.fill.circle" : "circle"
                size: 14
                color: choice.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                Accessible.ignored: true
            }
            Text {
                text: choice.label
                font.pixelSize: 13
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.ignored: true
            }
        }
        background: Item {}
        QuillmarshFocusRing {
            cornerRadius: 8
            gap: 0
            shown: choice.visualFocus
        }
    }

    Item {
        implicitWidth: pane.availableWidth
        implicitHeight: column.implicitHeight + 40

        ColumnLayout {
            id: column
            x: 22
            y: 20
            width: Math.min(900, pane.availableWidth) - 44
            spacing: 18

            QuillmarshSectionHeading {
                objectName: "paneHeading"
                title: qsTr("Transcription")
                systemImage: "waveform"
                Layout.fillWidth: true
            }

            BrandSection {
                objectName: "languageSection"
                title: qsTr("Transcription Language")
                Layout.fillWidth: true

                Paragraph {
                    objectName: "languageIntro"
                    text: pane.viewModel.languageIntro
                }
                GridLayout {
                    objectName: "languagePicker"
                    columns: 3
                    columnSpacing: 12
                    rowSpacing: 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Accessible.role: Accessible.List
                    Accessible.name: qsTr("Transcription language")
                    Accessible.description: pane.viewModel.languageAccessibleValue

                    Repeater {
                        model: pane.viewModel.languageNames
                        delegate: Choice {
                            required property int index
                            required property string modelData
                            label: modelData
                            selected: pane.viewModel.languageIndex === index
                            onClicked: pane.viewModel.languageIndex = index
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            BrandSection {
                objectName: "engineSection"
                visible: pane.viewModel.showsEngineSections
                title: qsTr("Speech engine")
                Layout.fillWidth: true

                Paragraph {
                    text: qsTr("For live speech, Auto detects Russian with the newest verified live engine. Explicit Russian skips detection, while Russian files use the strongest installed engine with timing support. These native engines require no Python environment or local server.")
                }
                ColumnLayout {
                    objectName: "enginePicker"
                    spacing: 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Accessible.role: Accessible.List
                    Accessible.name: qsTr("Speech engine")
                    Accessible.description: pane.viewModel.engineAccessibleValue

                    Repeater {
                        model: pane.viewModel.engineNames
                        delegate: Choice {
                            required property int index
                            required property string modelData
                            objectName: "engineChoice-" + index
                            label: modelData
                            selected: pane.viewModel.engineIndex === index
                            onClicked: pane.viewModel.engineIndex = index
                            Layout.fillWidth: true
                        }
                    }
                }
                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8

                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Text {
                            text: qsTr("Russian speech → best installed engine automatically")
                            font.pixelSize: 13
                            color: QuillmarshPalette.ink
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Text {
                            text: qsTr("For live speech, Auto detects Russian with the newest verified live engine. An explicit Russian file uses the strongest verified Russian engine with timestamps.")
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    BoundSwitch {
                        setting: "autoRouteRussianToGigaAM"
                        accessibleTitle: qsTr("Russian speech → best installed engine automatically")
                        Layout.alignment: Qt.AlignTop
                    }
                }
            }

            BrandSection {
                objectName: "qualitySection"
                visible: pane.viewModel.showsEngineSections
                title: qsTr("Transcription Quality")
                Layout.fillWidth: true

                Paragraph {
                    text: qsTr("Larger engines are more accurate but slower. Pro is recommended for everyday use.")
                }
                Repeater {
                    model: pane.viewModel.qualities
                    delegate: ColumnLayout {
                        id: quality
                        required property string name
                        required property string label
                        required property bool current
                        required property bool canUse
                        objectName: "quality-" + name
                        spacing: 0
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8

                        RowLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            Layout.margins: 6
                            SymbolImage {
                                systemName: quality.current ? "checkmark.circle.fill" : "circle"
                                size: 14
                                color: quality.current ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                                Accessible.ignored: true
                            }
                            Text {
                                text: quality.label
                                font.pixelSize: 14
                                color: QuillmarshPalette.ink
                                Layout.fillWidth: true
                            }
                            LiquidGhostButtonStyle {
                                objectName: "useButton"
                                text: qsTr("Use")
                                enabled: quality.canUse
                                onClicked: pane.viewModel.useModel(quality.name)
                                Accessible.description: quality.label
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: QuillmarshPalette.hairline
                            opacity: 0.2
                        }
                    }
                }
                RowLayout {
                    objectName: "loadingLine"
                    visible: pane.viewModel.isLoadingModel
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.bottomMargin: 8
                    GoldProgressBar {
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 4
                    }
                    Text {
                        text: pane.viewModel.engineNote
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }

            BrandSection {
                objectName: "fastEngineSection"
                visible: pane.viewModel.showsFastEngine
                title: qsTr("Fast speech engine")
                Layout.fillWidth: true

                BrandRow {
                    icon: "hare"
                    title: qsTr("Fast mode (European languages)")
                    subtitle: qsTr("Uses an optional low-latency local engine for supported languages. Quillmarsh automatically returns to the standard local engine whenever that route is unavailable or unsuitable.")
                    Layout.fillWidth: true

                    RowLayout {
                        spacing: 8
                        LiquidGhostButtonStyle {
                            objectName: "installFastEngineButton"
                            text: qsTr("Install")
                            onClicked: pane.viewModel.installFastEngine()
                        }
                        BoundSwitch {
                            setting: "fastSpeechEngine"
                            accessibleTitle: qsTr("Fast mode (European languages)")
                        }
                    }
                }
            }

            BrandSection {
                objectName: "linksSection"
                title: qsTr("Downloading from links")
                Layout.fillWidth: true

                BrandRow {
                    objectName: "helperRow"
                    icon: "arrow.down.circle"
                    title: qsTr("Download helper")
                    subtitle: pane.viewModel.helper.subtitle
                    Layout.fillWidth: true

                    LiquidGhostButtonStyle {
                        objectName: "verifyHelperButton"
                        text: pane.viewModel.helper.buttonTitle
                        enabled: !pane.viewModel.helper.checking
                        onClicked: pane.viewModel.helper.verify()
                    }
                }
                Text {
                    objectName: "helperNote"
                    visible: pane.viewModel.helper.note !== ""
                    text: pane.viewModel.helper.note
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.bottomMargin: 6
                }
            }

            BrandSection {
                objectName: "recordSection"
                title: qsTr("Help us fix it")
                Layout.fillWidth: true

                BrandRow {
                    icon: "testtube.2"
                    title: qsTr("Keep a technical record")
                    subtitle: qsTr("Quillmarsh can keep install steps, errors and feature events on this computer. Nothing is sent automatically: it can leave only after you open a diagnostic report, review every line and press Send. Recordings, transcripts, file names, documents, images, prompts and answers are never included.")
                    Layout.fillWidth: true

                    SettingSwitch {
                        objectName: "keepRecordSwitch"
                        checked: pane.viewModel.record.keepRecord
                        onToggled: pane.viewModel.record.keepRecord = checked
                        accessibleTitle: qsTr("Keep a technical record")
                        onText: qsTr("On")
                        offText: qsTr("Off")
                    }
                }
                Divider { visible: pane.viewModel.record.keepRecord }
                BrandRow {
                    objectName: "recordRow"
                    visible: pane.viewModel.record.keepRecord
                    icon: "list.bullet.rectangle"
                    title: qsTr("See what is recorded")
                    subtitle: pane.viewModel.record.recordSubtitle
                    Layout.fillWidth: true

                    LiquidGhostButtonStyle {
                        objectName: "showRecordButton"
                        text: qsTr("Show")
                        enabled: pane.viewModel.record.canShowRecord
                        onClicked: pane.viewModel.record.showRecord()
                    }
                }
                Loader {
                    id: recordSheet
                    active: pane.viewModel.record.sheet !== null
                    sourceComponent: TelemetryQueueSheet {
                        viewModel: pane.viewModel.record.sheet
                    }
                    Connections {
                        target: pane.viewModel.record
                        function onSheetRequested() {
                            if (recordSheet.item)
                                recordSheet.item.open()
                        }
                    }
                }
                Divider {}
                BrandRow {
                    icon: "stethoscope"
                    title: qsTr("Report a problem")
                    subtitle: qsTr("Builds a report about this computer and the last install — you see every line before it is sent.")
                    Layout.fillWidth: true

                    LiquidGhostButtonStyle {
                        objectName: "reportProblemButton"
                        text: qsTr("What went wrong?")
                        enabled: pane.viewModel.record.canReport
                        onClicked: pane.viewModel.record.reportProblem()
                    }
                }
            }

            BrandSection {
                objectName: "networkSection"
                title: qsTr("Network (for blocked regions)")
                Layout.fillWidth: true

                BrandRow {
                    objectName: "regionRow"
                    visible: pane.viewModel.mirrorsAvailable
                    icon: "globe.europe.africa"
                    title: qsTr("Model download region")
                    subtitle: qsTr("Models download from the Quillmarsh mirror first, then from the official source. Automatic uses your computer's region only; Quillmarsh verifies the exact size and SHA-256 before activation.")
                    Layout.fillWidth: true

                    SettingsChoiceButton {
                        objectName: "regionMenu"
                        width: 190
                        choices: [qsTr("Automatic"), qsTr("Russia · mirror first"), qsTr("Global · mirror first")]
                        currentIndex: pane.viewModel.regionIndex
                        onChosen: index => pane.viewModel.regionIndex = index
                        Accessible.name: qsTr("Model download region")
                        Accessible.description: pane.viewModel.regionAccessibleValue
                    }
                }
                BrandRow {
                    objectName: "sourceRow"
                    visible: !pane.viewModel.mirrorsAvailable
                    icon: "globe.europe.africa"
                    title: qsTr("Model download source")
                    subtitle: qsTr("Quillmarsh mirrors are not available in this build — models are downloaded from the official source only. The exact size and SHA-256 are still verified before a model is activated.")
                    Layout.fillWidth: true
                }
            }

            BrandSection {
                objectName: "speakersSection"
                title: qsTr("Speakers (Diarization)")
                Layout.fillWidth: true

                BrandRow {
                    icon: "person.2"
                    title: qsTr("Detect speakers (Speaker A / B / C…)")
                    subtitle: qsTr("Labels who spoke when. Install the verified local speaker pack below before first use.")
                    Layout.fillWidth: true

                    SettingSwitch {
                        objectName: "detectSpeakersSwitch"
                        checked: pane.viewModel.speakers.enabled
                        onToggled: pane.viewModel.speakers.enabled = checked
                        accessibleTitle: qsTr("Detect speakers")
                        onText: qsTr("On")
                        offText: qsTr("Off")
                    }
                }
                ColumnLayout {
                    objectName: "speakerOptions"
                    visible: pane.viewModel.speakers.enabled
                    spacing: 6
                    Layout.fillWidth: true

                    Divider {}
                    BrandRow {
                        icon: "number.square"
                        title: qsTr("Number of speakers")
                        subtitle: qsTr("Set the exact count when you know it — greatly improves accuracy. 0 = auto-detect.")
                        Layout.fillWidth: true

                        RowLayout {
                            spacing: 8
                            Text {
                                objectName: "speakerCountText"
                                text: pane.viewModel.speakers.speakerCountText
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: QuillmarshPalette.ink
                                horizontalAlignment: Text.AlignRight
                                Layout.minimumWidth: 40
                            }
                            QuillmarshNeutralIconButtonStyle {
                                objectName: "fewerSpeakersButton"
                                size: 26
                                icon.name: "minus.circle"
                                font.pixelSize: 14
                                enabled: pane.viewModel.speakers.speakerCount > 0
                                onClicked: pane.viewModel.speakers.speakerCount = pane.viewModel.speakers.speakerCount - 1
                                Accessible.name: qsTr("Number of speakers")
                                Accessible.description: pane.viewModel.speakers.speakerCountText
                            }
                            QuillmarshNeutralIconButtonStyle {
                                objectName: "moreSpeakersButton"
                                size: 26
                                icon.name: "plus.circle"
                                font.pixelSize: 14
                                enabled: pane.viewModel.speakers.speakerCount < 10
                                onClicked: pane.viewModel.speakers.speakerCount = pane.viewModel.speakers.speakerCount + 1
                                Accessible.name: qsTr("Number of speakers")
                                Accessible.description: pane.viewModel.speakers.speakerCountText
                            }
                        }
                    }
                    Divider { visible: pane.viewModel.speakers.showsEngineRow }
                    BrandRow {
                        objectName: "diarizationEngineRow"
                        visible: pane.viewModel.speakers.showsEngineRow
                        icon: "waveform.badge.person"
                        title: qsTr("Diarization engine")
                        subtitle: qsTr("The offline diarizer honours the exact speaker count. The pyannote pipeline is the built-in alternative.")
                        Layout.fillWidth: true

                        SettingsChoiceButton {
                            width: 150
                            choices: [qsTr("Offline diarizer"), qsTr("Pyannote pipeline")]
                            currentIndex: pane.viewModel.speakers.methodIndex
                            onChosen: index => pane.viewModel.speakers.methodIndex = index
                            Accessible.name: qsTr("Diarization engine")
                        }
                    }
                    Divider {}
                    BrandRow {
                        icon: "wand.and.stars"
                        title: qsTr("Maximum quality")
                        subtitle: qsTr("Finer segmentation and more clustering passes. Slower but more accurate speaker separation.")
                        Layout.fillWidth: true

                        SettingSwitch {
                            checked: pane.viewModel.speakers.maxQuality
                            onToggled: pane.viewModel.speakers.maxQuality = checked
                            accessibleTitle: qsTr("Maximum quality")
                            onText: qsTr("On")
                            offText: qsTr("Off")
                        }
                    }
                    RowLayout {
                        objectName: "speakerStatus"
                        spacing: 8
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        Layout.bottomMargin: 8

                        GoldProgressBar {
                            visible: pane.viewModel.speakers.preparing
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 4
                        }
                        SymbolImage {
                            visible: !pane.viewModel.speakers.preparing && pane.viewModel.speakers.ready
                            systemName: "checkmark.circle.fill"
                            size: 13
                            color: QuillmarshPalette.success
                            Accessible.ignored: true
                        }
                        Text {
                            objectName: "speakerStatusText"
                            text: pane.viewModel.speakers.statusText
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        LiquidGhostButtonStyle {
                            objectName: "installSpeakersButton"
                            text: qsTr("Install")
                            enabled: pane.viewModel.speakers.canInstall
                            onClicked: pane.viewModel.speakers.install()
                        }
                    }
                }
            }
        }
    }
}
