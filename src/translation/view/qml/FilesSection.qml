// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// Files mode: the sources, the readiness notice, the languages, the style
// presets and "More settings" (quality, document handling, re-translation).
ColumnLayout {
    id: section

    required property TranslateViewModel viewModel
    readonly property FilesPanelModel files: viewModel.files

    spacing: 18

    QuillmarshSectionHeading {
        Layout.fillWidth: true
        title: qsTr("Translate files")
        subtitle: qsTr("Add documents, choose languages, then start")
        systemImage: "doc.on.doc"
    }

    FilesSources {
        Layout.fillWidth: true
        viewModel: section.viewModel
    }

    // --- readiness notice ---
    QuillmarshStatusSurfaceModifier {
        objectName: "modelNotice"
        Layout.fillWidth: true
        visible: !section.viewModel.options.modelReady
        tone: QuillmarshStatusTone.Warning
        cornerRadius: 16
        padding: 10
        RowLayout {
            width: parent.width
            spacing: 10
            QuillmarshNoticeIcon { systemName: "exclamationmark.triangle.fill"; tone: QuillmarshStatusTone.Warning }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    text: qsTr("Translation model is not ready")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Text {
                    text: qsTr("Prepare a local model before translating files")
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkTertiary
                }
            }
            LiquidGhostButtonStyle {
                objectName: "prepareButton"
                text: qsTr("Prepare…")
                onClicked: section.viewModel.showModelDownload = true
            }
        }
    }

    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: QuillmarshPalette.hairline }

    FilesLanguages {
        Layout.fillWidth: true
        files: section.files
        viewModel: section.viewModel
    }

    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: QuillmarshPalette.hairline }

    // --- style presets ---
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                Text { text: qsTr("Translation style"); font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                Text {
                    text: qsTr("Choose a starting point — you can fine-tune it below")
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkTertiary
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "presetTitle"
                text: section.viewModel.options.presetTitle
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: QuillmarshPalette.accent
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: [
                    { raw: "book", title: qsTr("Book"), symbol: "books.vertical.fill" },
                    { raw: "literary", title: qsTr("Literary"), symbol: "sparkles" },
                    { raw: "draft", title: qsTr("Draft"), symbol: "hare.fill" }
                ]
                delegate: ChoiceChip {
                    required property var modelData
                    objectName: "preset-" + modelData.raw
                    Layout.fillWidth: true
                    title: modelData.title
                    symbol: modelData.symbol
                    selected: section.viewModel.options.currentPreset === modelData.raw
                    onClicked: section.viewModel.options.applyPreset(modelData.raw)
                }
            }
            ChoiceChip {
                objectName: "preset-custom"
                Layout.fillWidth: true
                title: qsTr("Custom")
                symbol: "slider.horizontal.3"
                selected: section.viewModel.options.currentPreset === ""
                indicatorOnly: true
            }
        }
        Text {
            Layout.fillWidth: true
            text: section.viewModel.options.presetDescription
            font.pixelSize: 10
            color: QuillmarshPalette.inkTertiary
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
    }

    // --- more settings ---
    Basic.AbstractButton {
        id: moreButton
        objectName: "moreSettingsButton"
        Layout.fillWidth: true
        implicitHeight: moreRow.implicitHeight + 20
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: qsTr("More settings")
        Accessible.description: section.viewModel.showAdvancedOptions ? qsTr("Expanded") : qsTr("Collapsed")
        onClicked: section.viewModel.showAdvancedOptions = !section.viewModel.showAdvancedOptions
        background: QuillmarshFunctionalGlassModifier {
            cornerRadius: 13
            interactive: true
            QuillmarshFocusRing { shown: moreButton.visualFocus; cornerRadius: 13 }
        }
        contentItem: Item {
            RowLayout {
                id: moreRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 9
                SymbolImage { systemName: "slider.horizontal.3"; size: 13; color: QuillmarshPalette.accent }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    Text { text: qsTr("More settings"); font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                    Text {
                        text: qsTr("Quality, format, glossary and re-translation")
                        font.pixelSize: 10
                        color: QuillmarshPalette.inkTertiary
                    }
                }
                SymbolImage {
                    systemName: section.viewModel.showAdvancedOptions ? "chevron.up" : "chevron.down"
                    size: 10
                    color: QuillmarshPalette.inkSecondary
                }
            }
        }
    }

    FilesMoreSettings {
        Layout.fillWidth: true
        viewModel: section.viewModel
    }

    FilesTargetPicker {
        files: section.files
        viewModel: section.viewModel
    }
}
