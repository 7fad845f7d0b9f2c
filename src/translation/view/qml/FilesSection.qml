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

    // --- sources ---
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                Text {
                    text: qsTr("Files or folder")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Text {
                    objectName: "sourcesCountLine"
                    text: section.files.countLine
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkTertiary
                }
            }
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                id: chooseButton
                objectName: "chooseButton"
                PlacementNote { target: chooseButton; part: "choose button"; sink: section.viewModel }
                text: section.files.chooseTitle
                icon.name: "folder.badge.plus"
                onClicked: chooseMenu.open()
                QuillmarshMenu {
                    id: chooseMenu
                    y: chooseButton.height
                    QuillmarshMenuItem {
                        objectName: "chooseFilesItem"
                        id: chooseFilesItem
                        PlacementNote { target: chooseFilesItem; part: "choose files item"; sink: section.viewModel }
                        text: qsTr("Files…")
                        onTriggered: section.files.chooseFiles()
                    }
                    QuillmarshMenuItem {
                        objectName: "chooseFolderItem"
                        text: qsTr("Folder…")
                        onTriggered: section.files.chooseFolder()
                    }
                }
            }
            QuillmarshCompactGhostButtonStyle {
                visible: section.files.hasFiles
                text: qsTr("Clear")
                tint: QuillmarshPalette.inkSecondary
                onClicked: section.files.clearSources()
            }
        }
        QuillmarshContentSurfaceModifier {
            objectName: "sourcesList"
            Layout.fillWidth: true
            visible: section.files.hasFiles
            cornerRadius: 12
            padding: 12
            ColumnLayout {
                width: parent.width
                spacing: 4
                Repeater {
                    model: section.files.sources
                    delegate: RowLayout {
                        id: source
                        required property string path
                        required property string name
                        required property string parentPath
                        required property bool isFolder
                        Layout.fillWidth: true
                        spacing: 6
                        SymbolImage {
                            systemName: source.isFolder ? "folder.fill" : "doc.fill"
                            size: 11
                            color: QuillmarshPalette.accent
                        }
                        Text {
                            text: source.name
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: QuillmarshPalette.ink
                            elide: Text.ElideRight
                            Layout.maximumWidth: 240
                        }
                        Text {
                            Layout.fillWidth: true
                            text: source.parentPath
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            font.family: "monospace"
                            color: QuillmarshPalette.inkTertiary
                            elide: Text.ElideMiddle
                        }
                        QuillmarshNeutralIconButtonStyle {
                            size: 28
                            icon.name: "xmark.circle.fill"
                            Accessible.name: qsTr("Remove")
                            onClicked: section.files.removeSource(source.path)
                        }
                    }
                }
            }
        }
        QuillmarshFunctionalGlassModifier {
            Layout.fillWidth: true
            visible: !section.files.hasFiles
            cornerRadius: 12
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            RowLayout {
                spacing: 8
                SymbolImage { systemName: "arrow.down.doc"; size: 12; color: QuillmarshPalette.accent }
                Text {
                    text: qsTr("Or drop files and folders anywhere in this window")
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkTertiary
                }
            }
        }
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

    // --- languages ---
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        Text {
            text: qsTr("Languages")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        RowLayout {
            Layout.fillWidth: true
            Text { text: qsTr("From"); font.pixelSize: 12; font.weight: Font.Medium; color: QuillmarshPalette.inkSecondary }
            Item { Layout.fillWidth: true }
            LanguagePill {
                objectName: "filesSourceMenu"
                title: section.files.sourceLanguageTitle
                languages: section.files.sourceLanguages
                offersAuto: true
                autoSelected: section.files.sourceIsAuto
                toolTip: qsTr("Language the dropped files are written in — leave on Auto-detect unless the engine guesses wrong")
                onChosen: code => section.files.chooseSourceLanguage(code)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Text { text: qsTr("To"); font.pixelSize: 12; font.weight: Font.Medium; color: QuillmarshPalette.inkSecondary }
                Item { Layout.fillWidth: true }
                LiquidGhostButtonStyle {
                    id: pickerButton
                    objectName: "targetPickerButton"
                    text: section.files.targetButtonTitle
                    onClicked: section.files.showTargetPicker = !section.files.showTargetPicker
                }
            }
            Text {
                visible: !section.files.hasTargets
                text: qsTr("Choose one or more output languages")
                font.pixelSize: 10
                color: QuillmarshPalette.inkTertiary
            }
            Flow {
                Layout.fillWidth: true
                visible: section.files.hasTargets
                spacing: 7
                Repeater {
                    model: section.files.targetChips
                    delegate: Basic.AbstractButton {
                        id: chip
                        required property string code
                        required property string displayName
                        required property string removeLabel
                        objectName: "targetChip-" + code
                        implicitWidth: chipRow.implicitWidth + 20
                        implicitHeight: chipRow.implicitHeight + 14
                        hoverEnabled: true
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: removeLabel
                        ToolTip.text: qsTr("Remove this target language")
                        ToolTip.visible: hovered
                        onClicked: section.files.removeTarget(code)
                        background: QuillmarshFunctionalGlassModifier {
                            cornerRadius: 999
                            interactive: true
                            tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.10)
                            QuillmarshFocusRing { shown: chip.visualFocus; cornerRadius: 999 }
                        }
                        contentItem: Item {
                            RowLayout {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 6
                                Text { text: chip.displayName; font.pixelSize: 11; font.weight: Font.Medium; color: QuillmarshPalette.ink }
                                SymbolImage { systemName: "xmark"; size: 8; color: QuillmarshPalette.ink }
                            }
                        }
                    }
                }
            }
        }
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

    ColumnLayout {
        objectName: "moreSettings"
        Layout.fillWidth: true
        visible: section.viewModel.showAdvancedOptions
        spacing: 14

        QuillmarshContentSurfaceModifier {
            objectName: "qualityCard"
            Layout.fillWidth: true
            visible: section.viewModel.options.showQualityCard
            cornerRadius: 14
            padding: 12
            ColumnLayout {
                width: parent.width
                spacing: 12
                Text { text: qsTr("Quality"); font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                RowLayout {
                    objectName: "engineRow"
                    Layout.fillWidth: true
                    visible: section.viewModel.options.showEngineRow
                    spacing: 10
                    SymbolImage { systemName: "cpu"; size: 13; color: QuillmarshPalette.accent }
                    Text { text: qsTr("Engine"); font.pixelSize: 12; font.weight: Font.Medium; color: QuillmarshPalette.inkSecondary }
                    Item { Layout.fillWidth: true }
                    QuillmarshCompactGhostButtonStyle {
                        id: engineButton
                        visible: section.viewModel.options.engineChoices.rowCount() > 0
                        text: section.viewModel.options.engineMenuLabel
                        onClicked: engineMenu.open()
                        QuillmarshMenu {
                            id: engineMenu
                            y: engineButton.height
                            Instantiator {
                                model: section.viewModel.options.engineChoices
                                delegate: QuillmarshMenuItem {
                                    required property string modelId
                                    required property string title
                                    required property bool current
                                    text: title
                                    checked: current
                                    onTriggered: section.viewModel.options.selectTranslationModel(modelId)
                                }
                                onObjectAdded: (index, object) => engineMenu.insertItem(index, object)
                                onObjectRemoved: (index, object) => engineMenu.removeItem(object)
                            }
                            QuillmarshMenuItem {
                                text: qsTr("Download a model…")
                                icon.name: "arrow.down.circle"
                                onTriggered: section.viewModel.showModelDownload = true
                            }
                        }
                    }
                    QuillmarshCompactGhostButtonStyle {
                        visible: section.viewModel.options.engineChoices.rowCount() === 0
                        text: qsTr("Download a model…")
                        icon.name: "arrow.down.circle"
                        onClicked: section.viewModel.showModelDownload = true
                    }
                }
                OptionRow {
                    objectName: "reasoningRow"
                    Layout.fillWidth: true
                    tileSize: 34
                    symbol: section.viewModel.options.reasoningEffective ? "brain.head.profile" : "hare.fill"
                    lit: section.viewModel.options.reasoningEffective
                    title: qsTr("EXTRA REASONING")
                    stateText: section.viewModel.options.reasoningState
                    detail: section.viewModel.options.reasoningExplanation
                    checked: section.viewModel.options.thinkingEnabled
                    switchEnabled: section.viewModel.options.reasoningSupported
                    accessibleValue: section.viewModel.options.reasoningAccessibleValue
                    toolTip: section.viewModel.options.reasoningToolTip
                    onToggled: on => section.viewModel.options.thinkingEnabled = on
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
                                selected: section.viewModel.options.style === modelData.raw
                                onClicked: section.viewModel.options.style = modelData.raw
                            }
                        }
                    }
                    Text {
                        text: section.viewModel.options.styleDescription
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
                    Accessible.description: section.viewModel.showBookOptions ? qsTr("Expanded") : qsTr("Collapsed")
                    onClicked: section.viewModel.showBookOptions = !section.viewModel.showBookOptions
                    background: QuillmarshFocusRing { shown: bookButton.visualFocus; cornerRadius: 8 }
                    contentItem: RowLayout {
                        id: bookRow
                        spacing: 8
                        SymbolImage {
                            systemName: section.viewModel.showBookOptions ? "chevron.down" : "chevron.right"
                            size: 10
                            color: QuillmarshPalette.inkSecondary
                        }
                        Text { text: qsTr("Document handling"); font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                        Item { Layout.fillWidth: true }
                        Text {
                            visible: !section.viewModel.showBookOptions
                            text: qsTr("format · glossary · code-switch")
                            font.pixelSize: 10
                            color: QuillmarshPalette.inkTertiary
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    visible: section.viewModel.showBookOptions
                    spacing: 10
                    OptionRow {
                        objectName: "formatRow"
                        Layout.fillWidth: true
                        symbol: section.viewModel.options.preserveOriginalFormat ? "doc.fill" : "doc.text"
                        lit: section.viewModel.options.preserveOriginalFormat
                        title: qsTr("KEEP SOURCE CONTAINER WHEN AVAILABLE")
                        detail: section.viewModel.options.formatStateLine
                        checked: section.viewModel.options.preserveOriginalFormat
                        onToggled: on => section.viewModel.options.preserveOriginalFormat = on
                    }
                    OptionRow {
                        objectName: "glossaryRow"
                        Layout.fillWidth: true
                        symbol: "list.bullet.rectangle"
                        lit: section.viewModel.options.bookContext
                        title: qsTr("BOOK GLOSSARY (consistency)")
                        detail: section.viewModel.options.glossaryStateLine
                        checked: section.viewModel.options.bookContext
                        onToggled: on => section.viewModel.options.bookContext = on
                    }
                    OptionRow {
                        objectName: "codeSwitchRow"
                        Layout.fillWidth: true
                        symbol: "textformat.abc"
                        lit: section.viewModel.options.preserveCodeSwitching
                        title: qsTr("KEEP ENGLISH TERMS (code-switch)")
                        detail: section.viewModel.options.codeSwitchStateLine
                        checked: section.viewModel.options.preserveCodeSwitching
                        onToggled: on => section.viewModel.options.preserveCodeSwitching = on
                    }
                }
            }
        }

        QuillmarshCheckBox {
            id: retranslate
            objectName: "retranslateBox"
            Layout.fillWidth: true
            checked: section.viewModel.forceRetranslate
            onToggled: section.viewModel.forceRetranslate = checked
            fontSize: 12
            text: qsTr("Re-translate from scratch")
            detail: qsTr("Ignore completed chapters and replace existing translations")
        }
    }

    // The output-language picker.
    QuillmarshPopup {
        id: picker
        objectName: "targetPicker"
        readonly property bool wanted: section.files.showTargetPicker
        onWantedChanged: wanted ? open() : close()
        Component.onCompleted: if (wanted) open()
        onClosed: section.files.showTargetPicker = false
        contentItem: QuillmarshContentSurfaceModifier {
            cornerRadius: 18
            padding: 16
            contentWidth: 428
            ColumnLayout {
                width: 428
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 2
                        Text { text: qsTr("Output languages"); font.pixelSize: 14; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                        Text { text: qsTr("Choose one or more"); font.pixelSize: 11; color: QuillmarshPalette.inkTertiary }
                    }
                    Item { Layout.fillWidth: true }
                    QuillmarshCompactGhostButtonStyle {
                        visible: section.files.hasTargets
                        text: qsTr("Clear")
                        onClicked: section.files.clearTargets()
                    }
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 3
                    columnSpacing: 7
                    rowSpacing: 7
                    Repeater {
                        model: section.files.pickerLanguages
                        delegate: Basic.AbstractButton {
                            id: cell
                            required property string code
                            required property string nativeName
                            required property bool selected
                            objectName: "pickerCell-" + code
                            Layout.fillWidth: true
                            Layout.minimumWidth: 126
                            implicitHeight: 34
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: nativeName
                            Accessible.checked: selected
                            onClicked: section.files.toggleTarget(code)
                            background: Rectangle {
                                radius: 10
                                color: cell.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
                                                     : "transparent"
                                QuillmarshFocusRing { shown: cell.visualFocus; cornerRadius: 10 }
                            }
                            contentItem: Item {
                                RowLayout {
                                    anchors.centerIn: parent
                                    spacing: 7
                                    SymbolImage {
                                        systemName: cell.selected ? "checkmark.circle.fill" : "circle"
                                        size: 12
                                        color: cell.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                                    }
                                    Text { text: cell.nativeName; font.pixelSize: 12; font.weight: Font.Medium; color: QuillmarshPalette.ink }
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text { text: section.files.pickerCountLine; font.pixelSize: 11; color: QuillmarshPalette.inkSecondary }
                    Item { Layout.fillWidth: true }
                    LiquidGoldButtonStyle {
                        text: qsTr("Done")
                        isDefaultAction: true
                        onClicked: section.files.showTargetPicker = false
                    }
                }
            }
        }
    }
}
