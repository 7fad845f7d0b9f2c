// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Settings
import Quillmarsh.Ui

// The chosen voice's options: the neural voice's gender, variant and speed
// (language and quality in developer mode), or the studio voice's recorded
// voice or preset speaker. The system voice has none.
Item {
    id: voiceOptions

    required property VoiceOptionsModel viewModel

    implicitWidth: column.implicitWidth
    implicitHeight: column.visible ? column.implicitHeight : 0

    // A segmented picker: one segment per option; `currentIndex` -1 selects none.
    component SegmentedPicker: Row {
        id: picker

        property var options: []
        property real pickerWidth: 170
        property int currentIndex: -1
        property string accessibleName
        property string accessibleValue
        signal picked(int index)

        spacing: 2
        Accessible.role: Accessible.PageTabList
        Accessible.name: picker.accessibleName
        Accessible.description: picker.accessibleValue

        Repeater {
            model: picker.options
            delegate: T.AbstractButton {
                id: segment
                required property int index
                required property string modelData

                width: (picker.pickerWidth - picker.spacing * (picker.options.length - 1)) / picker.options.length
                implicitHeight: 26
                checkable: false
                onClicked: picker.picked(segment.index)
                Accessible.role: Accessible.PageTab
                Accessible.name: segment.modelData
                Accessible.checked: segment.index === picker.currentIndex

                background: Rectangle {
                    radius: 7
                    color: segment.index === picker.currentIndex ? QuillmarshPalette.accent
                                                                 : QuillmarshPalette.surfaceRaised
                    border.color: QuillmarshPalette.hairline
                }
                contentItem: Text {
                    text: segment.modelData
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: segment.index === picker.currentIndex ? QuillmarshPalette.onAccent : QuillmarshPalette.ink
                }
            }
        }
    }

    component MenuPicker: Basic.ComboBox {
        palette.button: QuillmarshPalette.surfaceRaised
        palette.buttonText: QuillmarshPalette.ink
        palette.text: QuillmarshPalette.ink
        palette.base: QuillmarshPalette.surfaceRaised
        palette.window: QuillmarshPalette.surface
        palette.windowText: QuillmarshPalette.ink
        palette.mid: QuillmarshPalette.hairline
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        visible: voiceOptions.viewModel.showsNeuralVoiceRows || voiceOptions.viewModel.showsMyVoice
                 || voiceOptions.viewModel.showsPremiumVoice
        spacing: 12

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: QuillmarshPalette.hairline
        }

        VoiceOptionRow {
            objectName: "genderRow"
            Layout.fillWidth: true
            visible: voiceOptions.viewModel.showsNeuralVoiceRows
            systemName: "person.2"
            title: qsTr("Gender")
            SegmentedPicker {
                pickerWidth: 170
                options: voiceOptions.viewModel.genderOptions
                currentIndex: voiceOptions.viewModel.genderIndex
                accessibleName: qsTr("Gender")
                accessibleValue: voiceOptions.viewModel.genderValue
                onPicked: index => voiceOptions.viewModel.chooseGender(index)
            }
        }
        VoiceOptionRow {
            objectName: "variantRow"
            Layout.fillWidth: true
            visible: voiceOptions.viewModel.showsNeuralVoiceRows
            systemName: "waveform"
            title: qsTr("Voice variant")
            subtitle: qsTr("Five distinct voices per gender (1–5).")
            SegmentedPicker {
                pickerWidth: 200
                options: ["1", "2", "3", "4", "5"]
                currentIndex: voiceOptions.viewModel.variant - 1
                accessibleName: qsTr("Voice variant")
                accessibleValue: String(voiceOptions.viewModel.variant)
                onPicked: index => voiceOptions.viewModel.chooseVariant(index + 1)
            }
        }
        VoiceOptionRow {
            objectName: "speedRow"
            Layout.fillWidth: true
            visible: voiceOptions.viewModel.showsNeuralVoiceRows
            systemName: "gauge.with.dots.needle.67percent"
            title: qsTr("Speed")
            subtitle: voiceOptions.viewModel.speedText
            Basic.Slider {
                implicitWidth: 180
                from: voiceOptions.viewModel.speedMinimum
                to: voiceOptions.viewModel.speedMaximum
                value: voiceOptions.viewModel.speed
                palette.dark: QuillmarshPalette.accent
                palette.midlight: QuillmarshPalette.hairline
                onMoved: voiceOptions.viewModel.chooseSpeed(value)
                Accessible.name: qsTr("Speed")
                Accessible.description: voiceOptions.viewModel.speedText
            }
        }
        VoiceOptionRow {
            objectName: "languageRow"
            Layout.fillWidth: true
            visible: voiceOptions.viewModel.showsDeveloperRows
            systemName: "globe"
            title: qsTr("Voice language")
            subtitle: qsTr("Auto follows the language of the text being read.")
            MenuPicker {
                implicitWidth: 110
                model: voiceOptions.viewModel.languageOptions
                currentIndex: voiceOptions.viewModel.languageIndex
                onActivated: index => voiceOptions.viewModel.chooseLanguage(index)
                Accessible.name: qsTr("Voice language")
                Accessible.description: voiceOptions.viewModel.languageValue
            }
        }
        VoiceOptionRow {
            objectName: "qualityRow"
            Layout.fillWidth: true
            visible: voiceOptions.viewModel.showsDeveloperRows
            systemName: "sparkles"
            title: qsTr("Quality")
            subtitle: qsTr("More denoising steps = cleaner, more natural voice but slower synthesis. Balanced is recommended.")
            SegmentedPicker {
                pickerWidth: 280
                options: voiceOptions.viewModel.qualityOptions
                currentIndex: voiceOptions.viewModel.qualityIndex
                accessibleName: qsTr("Quality")
                accessibleValue: voiceOptions.viewModel.qualityValue
                onPicked: index => voiceOptions.viewModel.chooseQuality(index)
            }
        }
        VoiceOptionRow {
            objectName: "myVoiceRow"
            Layout.fillWidth: true
            visible: voiceOptions.viewModel.showsMyVoice
            systemName: "person.crop.circle.badge.checkmark"
            title: qsTr("My Voice")
            subtitle: qsTr("Read-aloud uses your recorded voice reference (consent given in Settings → Listen & Ask).")
        }
        VoiceOptionRow {
            objectName: "premiumVoiceRow"
            Layout.fillWidth: true
            visible: voiceOptions.viewModel.showsPremiumVoice
            systemName: "person.wave.2"
            title: qsTr("Premium voice")
            subtitle: voiceOptions.viewModel.premiumSubtitle
            MenuPicker {
                implicitWidth: 150
                model: voiceOptions.viewModel.speakers
                currentIndex: voiceOptions.viewModel.speakerIndex
                onActivated: index => voiceOptions.viewModel.chooseSpeaker(index)
                Accessible.name: qsTr("Premium voice")
                Accessible.description: voiceOptions.viewModel.speakerValue
            }
        }
    }
}
