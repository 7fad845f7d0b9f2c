// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe

// The job setup sheet: the speech model the job will use, its language and
// speaker detection, then Cancel (Escape) or Start (Return). Every control
// writes its setting at once; the window decides what the buttons do.
QuillmarshSheetScaffold {
    id: sheet

    required property JobSetupSheetModel viewModel

    sheetWidth: 500
    focus: true

    // A row of the sheet: its heading at the leading edge, its control at the trailing edge.
    component SettingRow: RowLayout {
        id: settingRow
        property string heading
        default property alias control: trailing.data
        Layout.fillWidth: true
        spacing: 8
        // The heading takes what the control leaves and wraps within it.
        Text {
            Layout.fillWidth: true
            Layout.minimumWidth: 90
            wrapMode: Text.WordWrap
            text: settingRow.heading
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
        RowLayout {
            id: trailing
            spacing: 8
        }
    }

    // A picker of the sheet.
    component SheetPicker: QuillmarshPicker {
        Layout.preferredWidth: 190
        textRole: "title"
        valueRole: "value"
    }

    // A line under a control: a notice, or what a download would add.
    component NoteLine: Text {
        Layout.fillWidth: true
        visible: text.length > 0
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }

    header: Component {
        QuillmarshSheetHeader {
            systemImage: sheet.viewModel.headerSymbol
            tone: QuillmarshStatusTone.Information
            title: sheet.viewModel.title
            subtitle: sheet.viewModel.fileName
            subtitleLineLimit: 1
        }
    }

    // The content is the sheet's width less the bands' insets; its rows wrap within it.
    content: Component {
        Item {
            implicitWidth: 456
            implicitHeight: rows.implicitHeight

            ColumnLayout {
                id: rows
                width: parent.width
                spacing: 16

                Text {
                    objectName: "downloadCaption"
                    visible: sheet.viewModel.isRemoteURL
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: sheet.viewModel.downloadCaption
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }

                // The model's name with the way to change it below: side by side
                // they left the heading no room in Russian and ran past the sheet.
                SettingRow {
                    objectName: "speechRow"
                    heading: sheet.viewModel.speechHeading
                    // A positioner, not a layout: its texts wrap at its width
                    // and its height follows them at once.
                    Column {
                        spacing: 2
                        Layout.preferredWidth: Math.min(230, Math.max(speechModelLabel.implicitWidth,
                                                                      changeText.implicitWidth))
                        Text {
                            id: speechModelLabel
                            objectName: "speechModelLabel"
                            width: parent.width
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.WordWrap
                            text: sheet.viewModel.speechModelLabel
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: QuillmarshPalette.ink
                        }
                        T.AbstractButton {
                            id: changeModels
                            objectName: "changeModels"
                            width: parent.width
                            implicitHeight: changeText.implicitHeight
                            Accessible.name: sheet.viewModel.changeModelsTitle
                            Basic.ToolTip.text: sheet.viewModel.changeModelsHelp
                            Basic.ToolTip.visible: hovered
                            onClicked: sheet.viewModel.openModelSettings()
                            QuillmarshFocusRing {
                                cornerRadius: 4
                                shown: changeModels.visualFocus
                            }
                            Text {
                                id: changeText
                                width: parent.width
                                horizontalAlignment: Text.AlignRight
                                wrapMode: Text.WordWrap
                                text: sheet.viewModel.changeModelsTitle
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                color: QuillmarshPalette.accent
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    SettingRow {
                        heading: sheet.viewModel.languageHeading
                        SheetPicker {
                            objectName: "languagePicker"
                            model: sheet.viewModel.languages
                            currentIndex: sheet.viewModel.languageIndex
                            onActivated: index => sheet.viewModel.languageIndex = index
                            Accessible.name: sheet.viewModel.languageHeading
                            Accessible.description: sheet.viewModel.languageName
                        }
                    }
                    // A saved language nothing here recognises is said before the job starts.
                    NoteLine {
                        objectName: "languageNotice"
                        text: sheet.viewModel.languageNotice
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                    // The model that would transcribe the refused language, fetched from here.
                    LiquidGhostButtonStyle {
                        objectName: "downloadOffer"
                        visible: text.length > 0
                        text: sheet.viewModel.downloadOfferTitle
                        enabled: !sheet.viewModel.isDownloadingModel
                        onClicked: sheet.viewModel.downloadModel()
                    }
                    NoteLine {
                        objectName: "downloadNote"
                        text: sheet.viewModel.downloadNote
                    }
                    NoteLine {
                        objectName: "languageDownloadLine"
                        text: sheet.viewModel.languageDownloadLine
                    }
                    NoteLine {
                        text: sheet.viewModel.languageCaption
                    }
                }

                // Speaker detection: disabled with its reason where no engine for it runs here.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    // Why the switch is off stands in the note below it; a
                    // tooltip saying it again would only cover the sheet.
                    SettingRow {
                        heading: sheet.viewModel.speakersHeading
                        QuillmarshSwitch {
                            id: detectSwitch
                            objectName: "detectSpeakers"
                            visible: !sheet.viewModel.developerMode
                            enabled: sheet.viewModel.speakerDetectionAvailable
                            text: sheet.viewModel.detectSpeakersTitle
                            checked: sheet.viewModel.detectSpeakers && sheet.viewModel.speakerDetectionAvailable
                            onToggled: sheet.viewModel.detectSpeakers = checked
                            contentItem: Text {
                                leftPadding: detectSwitch.indicator.width + detectSwitch.spacing
                                verticalAlignment: Text.AlignVCenter
                                text: detectSwitch.text
                                font.pixelSize: 13
                                color: detectSwitch.enabled ? QuillmarshPalette.ink : QuillmarshPalette.inkSecondary
                            }
                        }
                        SheetPicker {
                            objectName: "speakerEnginePicker"
                            visible: sheet.viewModel.developerMode
                            enabled: sheet.viewModel.speakerDetectionAvailable
                            model: sheet.viewModel.speakerEngines
                            currentIndex: sheet.viewModel.speakerEngineIndex
                            onActivated: index => sheet.viewModel.speakerEngineIndex = index
                            Accessible.name: sheet.viewModel.speakerEngineAccessibleName
                            Accessible.description: sheet.viewModel.speakerEngineValue
                        }
                    }
                    NoteLine {
                        objectName: "speakerDetectionNotice"
                        text: sheet.viewModel.speakerDetectionNotice
                    }
                }

                SettingRow {
                    objectName: "speakerCountRow"
                    visible: sheet.viewModel.detectSpeakers && sheet.viewModel.speakerDetectionAvailable
                    heading: sheet.viewModel.speakerCountHeading
                    Text {
                        objectName: "speakerCountText"
                        Layout.minimumWidth: 40
                        horizontalAlignment: Text.AlignRight
                        text: sheet.viewModel.speakerCountText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                    Basic.SpinBox {
                        objectName: "speakerCountStepper"
                        palette.button: QuillmarshPalette.surfaceRaised
                        palette.buttonText: QuillmarshPalette.ink
                        palette.text: QuillmarshPalette.ink
                        palette.base: QuillmarshPalette.surfaceRaised
                        palette.window: QuillmarshPalette.surface
                        palette.windowText: QuillmarshPalette.ink
                        palette.mid: QuillmarshPalette.hairline
                        from: 0
                        to: 10
                        stepSize: 1
                        editable: false
                        value: sheet.viewModel.speakerCount
                        onValueModified: sheet.viewModel.speakerCount = value
                        Accessible.name: sheet.viewModel.speakerCountHeading
                        Accessible.description: sheet.viewModel.speakerCountText
                    }
                }

                SettingRow {
                    objectName: "speakerQualityRow"
                    visible: sheet.viewModel.detectSpeakers && sheet.viewModel.speakerDetectionAvailable
                    heading: sheet.viewModel.speakerDetectionHeading
                    QuillmarshSwitch {
                        id: qualitySwitch
                        objectName: "maxQuality"
                        text: sheet.viewModel.maxQualityTitle
                        checked: sheet.viewModel.maxQuality
                        onToggled: sheet.viewModel.maxQuality = checked
                        contentItem: Text {
                            leftPadding: qualitySwitch.indicator.width + qualitySwitch.spacing
                            verticalAlignment: Text.AlignVCenter
                            text: qualitySwitch.text
                            font.pixelSize: 13
                            color: QuillmarshPalette.ink
                        }
                    }
                }
            }
        }
    }

    footer: Component {
        RowLayout {
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "cancelButton"
                text: sheet.viewModel.cancelTitle
                // The popup presses Cancel on Escape and Start on Return.
                role: ButtonRole.Cancel
                onClicked: sheet.viewModel.cancel()
            }
            // Off while the language cannot be transcribed here; the tip says why.
            HelpTip {
                text: sheet.viewModel.languageNotice
                LiquidGoldButtonStyle {
                    objectName: "startButton"
                    text: sheet.viewModel.startTitle
                    font.weight: Font.DemiBold
                    isDefaultAction: true
                    enabled: sheet.viewModel.canStart
                    onClicked: sheet.viewModel.start()
                }
            }
        }
    }
}
