// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// The Translation pane: where translation runs, the dictation translate
// engine (developer mode), the three behaviour switches, the Cyrillic/Latin
// transliteration tool, the compatible models for developers and four tips.
Basic.ScrollView {
    id: pane

    required property TranslationPaneModel viewModel

    contentWidth: availableWidth

    Component.onCompleted: pane.viewModel.appeared()

    // Where the tool's editor and Convert sit, once a second while shown, for
    // a script driving the real window.
    Timer {
        interval: 1000
        repeat: true
        running: pane.visible
        onTriggered: {
            for (const [part, item] of [["editor", editor], ["convert", convertButton]]) {
                if (item.width > 0 && item.height > 0)
                    pane.viewModel.notePlacement(part, item.mapToItem(null, 0, 0, item.width, item.height))
            }
        }
    }

    component Caption: Text {
        font.pixelSize: 12
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
    }
    // One engine of live dictation translation, chosen like a radio button.
    component EngineRow: T.AbstractButton {
        id: engineRow
        required property string engine
        required property string title
        required property string subtitle
        required property bool selected
        property bool unavailable: false
        Layout.fillWidth: true
        enabled: !unavailable
        focusPolicy: Qt.StrongFocus
        padding: 10
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
        Accessible.role: Accessible.RadioButton
        Accessible.name: title
        Accessible.checked: selected
        onClicked: pane.viewModel.chooseDictationEngine(engine)
        contentItem: RowLayout {
            spacing: 12
            SymbolImage {
                systemName: engineRow.selected ? "largecircle.fill.circle" : "circle"
                size: 16
                color: engineRow.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkTertiary
                opacity: engineRow.selected ? 1 : 0.5
                Accessible.ignored: true
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                RowLayout {
                    spacing: 6
                    Text {
                        text: engineRow.title
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: engineRow.unavailable ? QuillmarshPalette.inkTertiary : QuillmarshPalette.ink
                    }
                    Text {
                        objectName: "unavailableTag"
                        visible: engineRow.unavailable
                        text: qsTr("· not available on Linux")
                        font.pixelSize: 11
                        color: QuillmarshPalette.danger
                    }
                }
                Text {
                    text: engineRow.subtitle
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkSecondary
                    opacity: 0.75
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
        background: Item {
            QuillmarshContentSurfaceModifier { anchors.fill: parent; cornerRadius: 12 }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 0.75
                border.color: engineRow.selected
                              ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.48)
                              : "transparent"
            }
            QuillmarshFocusRing { shown: engineRow.visualFocus; cornerRadius: 12 }
        }
    }
    // One option of the direction picker.
    component Segment: T.AbstractButton {
        id: segment
        required property bool selected
        focusPolicy: Qt.StrongFocus
        padding: 6
        leftPadding: 12
        rightPadding: 12
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        Accessible.checked: selected
        contentItem: Text {
            text: segment.text
            font.pixelSize: 12
            font.weight: segment.selected ? Font.DemiBold : Font.Normal
            color: segment.selected ? QuillmarshPalette.onAccent : QuillmarshPalette.ink
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 8
            color: segment.selected ? QuillmarshPalette.accent : "transparent"
            QuillmarshFocusRing { shown: segment.visualFocus; cornerRadius: 8 }
        }
    }
    component Tip: RowLayout {
        property alias text: tipText.text
        spacing: 8
        Layout.fillWidth: true
        SymbolImage {
            systemName: "circle.fill"
            size: 4
            color: QuillmarshPalette.accent
            opacity: 0.7
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 6
            Accessible.ignored: true
        }
        Text {
            id: tipText
            font.pixelSize: 12
            color: QuillmarshPalette.inkSecondary
            opacity: 0.85
            wrapMode: Text.Wrap
            Layout.fillWidth: true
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
            spacing: 20

            QuillmarshSectionHeading {
                objectName: "paneHeading"
                title: qsTr("Translation")
                systemImage: "character.bubble"
                Layout.fillWidth: true
            }
            Text {
                text: qsTr("Built-in local AI · no helper application or server")
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
            }

            BrandSection {
                objectName: "engineSection"
                visible: pane.viewModel.showEngineSection
                title: qsTr("Dictation translate engine")
                Layout.fillWidth: true

                Caption {
                    text: qsTr("Which engine powers live translation when you hold the dictation hotkey and a letter. Fast is hardware-accelerated and instant; Quality is heavier but keeps better context on long phrases.")
                }
                ColumnLayout {
                    spacing: 6
                    Layout.fillWidth: true
                    EngineRow {
                        objectName: "systemEngineRow"
                        engine: "apple"
                        title: qsTr("Fast (built-in)")
                        subtitle: pane.viewModel.systemEngineSubtitle
                        selected: !pane.viewModel.builtInEngineSelected
                        unavailable: !pane.viewModel.systemEngineAvailable
                    }
                    EngineRow {
                        objectName: "builtInEngineRow"
                        engine: "builtin"
                        title: qsTr("Quality (Quillmarsh AI)")
                        subtitle: pane.viewModel.builtInEngineSubtitle
                        selected: pane.viewModel.builtInEngineSelected
                    }
                }
            }

            BrandSection {
                objectName: "behaviorSection"
                title: qsTr("Translation behavior")
                Layout.fillWidth: true

                BrandRow {
                    icon: "character.cursor.ibeam"
                    title: qsTr("Preserve foreign-script tokens")
                    subtitle: qsTr("Keep Latin-script words (technical jargon, brand names, code) verbatim during translation. «Открой pull request» → «Open pull request», not «потяни запрос». Skipped automatically when source itself is Latin-script.")
                    Layout.fillWidth: true
                    SettingSwitch {
                        objectName: "codeSwitchingSwitch"
                        checked: pane.viewModel.preserveCodeSwitching
                        onToggled: pane.viewModel.preserveCodeSwitching = checked
                        accessibleTitle: qsTr("Preserve foreign-script tokens")
                        onText: qsTr("On")
                        offText: qsTr("Off")
                    }
                }
                BrandRow {
                    icon: "doc.text.fill"
                    title: qsTr("Keep source container when available")
                    subtitle: qsTr("EPUB keeps its chapter structure. DOCX/RTF/HTML/PDF are rebuilt and lose source styling. Imported spreadsheets, presentations, XML, and styled subtitle formats export as reviewable TXT or SRT by design. Turn OFF to request plain TXT whenever possible.")
                    Layout.fillWidth: true
                    SettingSwitch {
                        objectName: "originalFormatSwitch"
                        checked: pane.viewModel.preserveOriginalFormat
                        onToggled: pane.viewModel.preserveOriginalFormat = checked
                        accessibleTitle: qsTr("Keep source container when available")
                        onText: qsTr("On")
                        offText: qsTr("Off")
                    }
                }
                BrandRow {
                    icon: "books.vertical.fill"
                    title: qsTr("Book context (consistent long-form translation)")
                    subtitle: qsTr("When a book is too large for one pass and is translated in chunks, Quillmarsh keeps a running glossary of names/terms plus a rolling synopsis and feeds them into every chunk — so a character's name is rendered the same way on page 1 and page 380 and the plot thread is never lost at chunk seams. Adds one small extra step per chunk.")
                    Layout.fillWidth: true
                    SettingSwitch {
                        objectName: "bookContextSwitch"
                        checked: pane.viewModel.bookContext
                        onToggled: pane.viewModel.bookContext = checked
                        accessibleTitle: qsTr("Book context (consistent long-form translation)")
                        onText: qsTr("On")
                        offText: qsTr("Off")
                    }
                }
            }

            BrandSection {
                objectName: "transliterationSection"
                title: qsTr("Transliteration")
                Layout.fillWidth: true

                Caption {
                    text: qsTr("Convert names between Cyrillic and Latin spelling — useful for international correspondence and filenames.")
                }
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8

                    Rectangle {
                        objectName: "directionPicker"
                        radius: 10
                        color: QuillmarshPalette.hairline
                        implicitWidth: segments.implicitWidth + 4
                        implicitHeight: segments.implicitHeight + 4
                        Layout.maximumWidth: 280
                        Accessible.role: Accessible.Grouping
                        Accessible.name: qsTr("Transliteration direction")
                        Accessible.description: pane.viewModel.translitToLatin ? qsTr("Cyrillic → Latin") : qsTr("Latin → Cyrillic")
                        Row {
                            id: segments
                            x: 2
                            y: 2
                            Segment {
                                objectName: "toLatinSegment"
                                text: qsTr("Cyrillic → Latin")
                                selected: pane.viewModel.translitToLatin
                                onClicked: pane.viewModel.translitToLatin = true
                            }
                            Segment {
                                objectName: "toCyrillicSegment"
                                text: qsTr("Latin → Cyrillic")
                                selected: !pane.viewModel.translitToLatin
                                onClicked: pane.viewModel.translitToLatin = false
                            }
                        }
                    }
                    Item { Layout.fillWidth: true }
                    LiquidGoldButtonStyle {
                        id: convertButton
                        objectName: "convertButton"
                        text: qsTr("Convert")
                        icon.name: "arrow.right.arrow.left"
                        enabled: pane.viewModel.canTransliterate
                        onClicked: pane.viewModel.convertTransliteration()
                    }
                    LiquidGhostButtonStyle {
                        objectName: "copyTransliterationButton"
                        text: qsTr("Copy")
                        icon.name: "doc.on.doc"
                        enabled: pane.viewModel.canTransliterate
                        onClicked: pane.viewModel.copyTransliteration()
                    }
                }
                QuillmarshContentSurfaceModifier {
                    cornerRadius: 12
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.bottomMargin: 8
                    implicitHeight: Math.max(80, Math.min(140, editor.implicitHeight + 16))

                    Basic.ScrollView {
                        anchors.fill: parent
                        anchors.margins: 8
                        Basic.TextArea {
                            id: editor
                            objectName: "transliterationEditor"
                            text: pane.viewModel.translitInput
                            onTextChanged: if (text !== pane.viewModel.translitInput) pane.viewModel.translitInput = text
                            font.family: "monospace"
                            font.pixelSize: 13
                            color: QuillmarshPalette.ink
                            wrapMode: TextEdit.Wrap
                            background: null
                            Accessible.name: qsTr("Transliteration")
                        }
                    }
                    QuillmarshFocusRing { textField: editor; cornerRadius: 12 }
                }
            }

            BrandSection {
                objectName: "modelsSection"
                title: qsTr("Quillmarsh AI")
                Layout.fillWidth: true

                QuillmarshStatusSurfaceModifier {
                    objectName: "backEndNotice"
                    tone: pane.viewModel.hasServer ? QuillmarshStatusTone.Information : QuillmarshStatusTone.Warning
                    cornerRadius: 14
                    Layout.fillWidth: true
                    implicitHeight: noticeRow.implicitHeight + 24
                    RowLayout {
                        id: noticeRow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 10
                        QuillmarshNoticeIcon {
                            systemName: pane.viewModel.hasServer ? "cpu" : "exclamationmark.triangle.fill"
                            tone: pane.viewModel.hasServer ? QuillmarshStatusTone.Information : QuillmarshStatusTone.Warning
                            Layout.alignment: Qt.AlignTop
                        }
                        Text {
                            objectName: "backEndMessage"
                            text: pane.viewModel.hasServer
                                  ? qsTr("Translation runs on the language model chosen in Settings → Models & Quality.")
                                  : qsTr("Install the recommended package in Settings → Models & Quality.")
                            font.pixelSize: 12
                            color: QuillmarshPalette.ink
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
                ColumnLayout {
                    objectName: "compatibleModels"
                    visible: pane.viewModel.showCompatibleModels
                    spacing: 4
                    Layout.fillWidth: true
                    RowLayout {
                        Layout.fillWidth: true
                        Item { Layout.fillWidth: true }
                        LiquidGhostButtonStyle {
                            objectName: "refreshModelsButton"
                            text: qsTr("Refresh model list")
                            onClicked: pane.viewModel.refreshModels()
                        }
                    }
                    Text {
                        text: qsTr("Compatible models")
                        font.pixelSize: 12
                        color: QuillmarshPalette.inkTertiary
                    }
                    Repeater {
                        model: pane.viewModel.compatibleModels
                        delegate: T.AbstractButton {
                            id: modelButton
                            required property var modelData
                            objectName: "modelRow"
                            Layout.fillWidth: true
                            focusPolicy: Qt.StrongFocus
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 7
                            bottomPadding: 7
                            implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
                            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.title
                            Accessible.checked: modelData.selected
                            onClicked: pane.viewModel.chooseModel(modelData.id)
                            contentItem: RowLayout {
                                spacing: 8
                                SymbolImage {
                                    systemName: modelButton.modelData.selected ? "checkmark.circle.fill" : "circle"
                                    size: 14
                                    color: modelButton.modelData.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkTertiary
                                    opacity: modelButton.modelData.selected ? 1 : 0.4
                                    Accessible.ignored: true
                                }
                                ColumnLayout {
                                    spacing: 1
                                    Layout.fillWidth: true
                                    Text {
                                        text: modelButton.modelData.title
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        font.weight: Font.DemiBold
                                        color: QuillmarshPalette.ink
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                    Text {
                                        visible: text !== ""
                                        text: modelButton.modelData.sizeLine
                                        font.pixelSize: 10
                                        font.family: "monospace"
                                        color: QuillmarshPalette.inkTertiary
                                        opacity: 0.65
                                    }
                                }
                            }
                            background: Item {
                                QuillmarshContentSurfaceModifier { anchors.fill: parent; cornerRadius: 12 }
                                QuillmarshFocusRing { shown: modelButton.visualFocus; cornerRadius: 12 }
                            }
                        }
                    }
                }
            }

            BrandSection {
                objectName: "tipsSection"
                title: qsTr("Tips")
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.margins: 8
                    Tip { text: qsTr("Keep `Thinking mode` off for folder / book jobs — reasoning slows each chunk 3–5×.") }
                    Tip { text: qsTr("Single-shot path (< 40 KB) preserves full context; larger files fall back to chunks automatically.") }
                    Tip { text: qsTr("Already-translated files are skipped on re-run — you can restart a big job without losing progress.") }
                    Tip { text: qsTr("Partial `.partial` files are written as tokens stream in; if a job crashes you keep what was done.") }
                }
            }
        }
    }
}
