// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// "More settings" of files mode, shown while expanded: quality, document
// handling and re-translation.
ColumnLayout {
    id: panel

    required property TranslateViewModel viewModel

    objectName: "moreSettings"
    visible: panel.viewModel.showAdvancedOptions
    spacing: 14

    QuillmarshContentSurfaceModifier {
        objectName: "qualityCard"
        Layout.fillWidth: true
        visible: panel.viewModel.options.showQualityCard
        cornerRadius: 14
        padding: 12
        ColumnLayout {
            width: parent.width
            spacing: 12
            Text { text: qsTr("Quality"); font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
            RowLayout {
                objectName: "engineRow"
                Layout.fillWidth: true
                visible: panel.viewModel.options.showEngineRow
                spacing: 10
                SymbolImage { systemName: "cpu"; size: 13; color: QuillmarshPalette.accent }
                Text { text: qsTr("Engine"); font.pixelSize: 12; font.weight: Font.Medium; color: QuillmarshPalette.inkSecondary }
                Item { Layout.fillWidth: true }
                QuillmarshCompactGhostButtonStyle {
                    id: engineButton
                    visible: panel.viewModel.options.engineChoices.rowCount() > 0
                    text: panel.viewModel.options.engineMenuLabel
                    onClicked: engineMenu.open()
                    QuillmarshMenu {
                        id: engineMenu
                        y: engineButton.height
                        Instantiator {
                            model: panel.viewModel.options.engineChoices
                            delegate: QuillmarshMenuItem {
                                required property string modelId
                                required property string title
                                required property bool current
                                text: title
                                checked: current
                                onTriggered: panel.viewModel.options.selectTranslationModel(modelId)
                            }
                            onObjectAdded: (index, object) => engineMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => engineMenu.removeItem(object)
                        }
                        QuillmarshMenuItem {
                            text: qsTr("Download a model…")
                            icon.name: "arrow.down.circle"
                            onTriggered: panel.viewModel.showModelDownload = true
                        }
                    }
                }
                QuillmarshCompactGhostButtonStyle {
                    visible: panel.viewModel.options.engineChoices.rowCount() === 0
                    text: qsTr("Download a model…")
                    icon.name: "arrow.down.circle"
                    onClicked: panel.viewModel.showModelDownload = true
                }
            }
            OptionRow {
                objectName: "reasoningRow"
                Layout.fillWidth: true
                tileSize: 34
                symbol: panel.viewModel.options.reasoningEffective ? "brain.head.profile" : "hare.fill"
                lit: panel.viewModel.options.reasoningEffective
                title: qsTr("EXTRA REASONING")
                stateText: panel.viewModel.options.reasoningState
                detail: panel.viewModel.options.reasoningExplanation
                checked: panel.viewModel.options.thinkingEnabled
                switchEnabled: panel.viewModel.options.reasoningSupported
                accessibleValue: panel.viewModel.options.reasoningAccessibleValue
                toolTip: panel.viewModel.options.reasoningToolTip
                onToggled: on => panel.viewModel.options.thinkingEnabled = on
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                Text { text: qsTr("Style"); font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: [
                            { raw: "literary", title: qsTr("Literary"), symbol: "book.closed.fill" },
                            { raw: "natural", title: qsTr("Natural"), symbol: "text.alignleft" },
                            { raw: "literal", title: qsTr("Literal"), symbol: "text.redaction" }
                        ]
                        delegate: ChoiceChip {
                            required property var modelData
                            objectName: "style-" + modelData.raw
                            Layout.fillWidth: true
                            title: modelData.title
                            symbol: modelData.symbol
                            selected: panel.viewModel.options.style === modelData.raw
                            onClicked: panel.viewModel.options.style = modelData.raw
                        }
                    }
                }
                Text {
                    text: panel.viewModel.options.styleDescription
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkTertiary
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }
    }

    QuillmarshContentSurfaceModifier {
        objectName: "documentHandling"
        Layout.fillWidth: true
        cornerRadius: 14
        padding: 12
        ColumnLayout {
            width: parent.width
            spacing: 0
            Basic.AbstractButton {
                id: bookButton
                Layout.fillWidth: true
                implicitHeight: bookRow.implicitHeight + 4
                focusPolicy: Qt.StrongFocus
                Accessible.name: qsTr("Document handling")
                Accessible.description: panel.viewModel.showBookOptions ? qsTr("Expanded") : qsTr("Collapsed")
                onClicked: panel.viewModel.showBookOptions = !panel.viewModel.showBookOptions
                background: QuillmarshFocusRing { shown: bookButton.visualFocus; cornerRadius: 8 }
                contentItem: RowLayout {
                    id: bookRow
                    spacing: 8
                    SymbolImage {
                        systemName: panel.viewModel.showBookOptions ? "chevron.down" : "chevron.right"
                        size: 10
                        color: QuillmarshPalette.inkSecondary
                    }
                    Text { text: qsTr("Document handling"); font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                    Item { Layout.fillWidth: true }
                    Text {
                        visible: !panel.viewModel.showBookOptions
                        text: qsTr("format · glossary · code-switch")
                        font.pixelSize: 10
                        color: QuillmarshPalette.inkTertiary
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: panel.viewModel.showBookOptions
                spacing: 10
                OptionRow {
                    objectName: "formatRow"
                    Layout.fillWidth: true
                    symbol: panel.viewModel.options.preserveOriginalFormat ? "doc.fill" : "doc.text"
                    lit: panel.viewModel.options.preserveOriginalFormat
                    title: qsTr("KEEP SOURCE CONTAINER WHEN AVAILABLE")
                    detail: panel.viewModel.options.formatStateLine
                    checked: panel.viewModel.options.preserveOriginalFormat
                    onToggled: on => panel.viewModel.options.preserveOriginalFormat = on
                }
                OptionRow {
                    objectName: "glossaryRow"
                    Layout.fillWidth: true
                    symbol: "list.bullet.rectangle"
                    lit: panel.viewModel.options.bookContext
                    title: qsTr("BOOK GLOSSARY (consistency)")
                    detail: panel.viewModel.options.glossaryStateLine
                    checked: panel.viewModel.options.bookContext
                    onToggled: on => panel.viewModel.options.bookContext = on
                }
                OptionRow {
                    objectName: "codeSwitchRow"
                    Layout.fillWidth: true
                    symbol: "textformat.abc"
                    lit: panel.viewModel.options.preserveCodeSwitching
                    title: qsTr("KEEP ENGLISH TERMS (code-switch)")
                    detail: panel.viewModel.options.codeSwitchStateLine
                    checked: panel.viewModel.options.preserveCodeSwitching
                    onToggled: on => panel.viewModel.options.preserveCodeSwitching = on
                }
            }
        }
    }

    QuillmarshCheckBox {
        id: retranslate
        objectName: "retranslateBox"
        Layout.fillWidth: true
        checked: panel.viewModel.forceRetranslate
        onToggled: panel.viewModel.forceRetranslate = checked
        fontSize: 12
        text: qsTr("Re-translate from scratch")
        detail: qsTr("Ignore completed chapters and replace existing translations")
    }
}
