// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// Text mode: the heading, the language bar, the input and output panes
// (side by side from about 552 points wide, stacked below) and the actions.
ColumnLayout {
    id: panel

    required property TranslateViewModel viewModel
    readonly property bool sideBySide: width >= 552

    spacing: 16

    QuillmarshSectionHeading {
        Layout.fillWidth: true
        title: qsTr("Quick text")
        subtitle: qsTr("Paste text and translate it without creating a file")
        systemImage: "text.bubble"
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 9
        LanguagePill {
            objectName: "quickSourceMenu"
            title: panel.viewModel.quick.sourcePillTitle
            languages: panel.viewModel.quick.quickSourceLanguages
            offersAuto: true
            autoSelected: panel.viewModel.quick.quickSource === "auto"
            enabled: panel.viewModel.quick.languageMenusEnabled
            onChosen: code => panel.viewModel.quick.chooseQuickSource(code)
        }
        Basic.AbstractButton {
            id: swap
            objectName: "swapButton"
            implicitWidth: 28
            implicitHeight: 28
            enabled: panel.viewModel.quick.swapEnabled
            opacity: enabled ? 1 : 0.45
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.name: panel.viewModel.quick.swapToolTip
            ToolTip.text: panel.viewModel.quick.swapToolTip
            ToolTip.visible: hovered
            onClicked: panel.viewModel.quick.swapQuickLanguages()
            background: QuillmarshFunctionalGlassModifier {
                cornerRadius: 10
                interactive: true
                QuillmarshFocusRing { shown: swap.visualFocus; cornerRadius: 10 }
            }
            contentItem: Item {
                SymbolImage {
                    anchors.centerIn: parent
                    systemName: "arrow.left.arrow.right"
                    size: 11
                    color: QuillmarshPalette.inkSecondary
                }
            }
        }
        LanguagePill {
            objectName: "quickTargetMenu"
            title: panel.viewModel.quick.targetPillTitle
            languages: panel.viewModel.quick.quickTargetLanguages
            enabled: panel.viewModel.quick.languageMenusEnabled
            toolTip: qsTr("Language to translate the pasted text into")
            onChosen: code => panel.viewModel.quick.chooseQuickTarget(code)
        }
        Item { Layout.fillWidth: true }
        QuillmarshCompactGhostButtonStyle {
            objectName: "clearButton"
            visible: panel.viewModel.quick.showClear
            text: qsTr("Clear")
            icon.name: "xmark.circle"
            onClicked: panel.viewModel.quick.confirmClearQuickText = true
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: panel.sideBySide ? 3 : 1
        columnSpacing: 12
        rowSpacing: 10

        QuickPane {
            Layout.fillWidth: true
            Layout.minimumWidth: panel.sideBySide ? 250 : 0
            Layout.preferredHeight: panel.sideBySide ? 180 : 140
            title: panel.viewModel.quick.inputPaneTitle
            Basic.ScrollView {
                anchors.fill: parent
                Basic.TextArea {
                    id: input
                    PlacementNote { target: input; part: "quick input"; sink: panel.viewModel }
                    objectName: "quickInput"
                    text: panel.viewModel.quick.quickInput
                    onTextChanged: panel.viewModel.quick.quickInput = text
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    selectionColor: QuillmarshPalette.accent
                    padding: 4
                    background: null
                    Accessible.name: qsTr("Text")
                }
            }
        }

        Item {
            Layout.alignment: Qt.AlignCenter
            implicitWidth: 28
            implicitHeight: 28
            QuillmarshFunctionalGlassModifier { anchors.fill: parent; cornerRadius: 14 }
            Basic.BusyIndicator {
                anchors.centerIn: parent
                width: 18
                height: 18
                visible: panel.viewModel.quick.quickIsTranslating
                running: visible
            }
            SymbolImage {
                anchors.centerIn: parent
                visible: !panel.viewModel.quick.quickIsTranslating
                systemName: panel.sideBySide ? "arrow.right" : "arrow.down"
                size: 12
                color: QuillmarshPalette.accent
                opacity: panel.viewModel.quick.canQuickTranslate ? 0.9 : 0.4
            }
        }

        QuickPane {
            objectName: "outputPane"
            Layout.fillWidth: true
            Layout.minimumWidth: panel.sideBySide ? 250 : 0
            Layout.preferredHeight: panel.sideBySide ? 180 : 140
            title: panel.viewModel.quick.outputPaneTitle

            Basic.ScrollView {
                id: errorScroll
                anchors.fill: parent
                anchors.margins: 8
                contentWidth: availableWidth
                visible: panel.viewModel.quick.hasQuickError
                QuillmarshStatusSurfaceModifier {
                    objectName: "errorCard"
                    width: errorScroll.availableWidth
                    tone: QuillmarshStatusTone.Danger
                    cornerRadius: 14
                    padding: 12
                    RowLayout {
                        width: parent.width
                        spacing: 10
                        QuillmarshNoticeIcon {
                            Layout.alignment: Qt.AlignTop
                            systemName: "exclamationmark.triangle.fill"
                            tone: QuillmarshStatusTone.Danger
                        }
                        Text {
                            Layout.fillWidth: true
                            text: panel.viewModel.quick.errorCardText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: QuillmarshPalette.ink
                        }
                    }
                }
            }
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 8
                visible: !panel.viewModel.quick.hasQuickError && panel.viewModel.quick.quickOutput === ""
                         && panel.viewModel.quick.quickIsTranslating
                Basic.BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 20
                    implicitHeight: 20
                    running: parent.visible
                }
                Text {
                    objectName: "progressLine"
                    text: panel.viewModel.quick.progressLine
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
            }
            RowLayout {
                anchors.centerIn: parent
                spacing: 6
                visible: !panel.viewModel.quick.hasQuickError && panel.viewModel.quick.quickOutput === ""
                         && !panel.viewModel.quick.quickIsTranslating
                SymbolImage { systemName: "text.alignleft"; size: 11; color: QuillmarshPalette.inkTertiary }
                Text {
                    text: qsTr("Translation will appear here")
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkTertiary
                }
            }
            Basic.ScrollView {
                anchors.fill: parent
                visible: !panel.viewModel.quick.hasQuickError && panel.viewModel.quick.quickOutput !== ""
                Basic.TextArea {
                    objectName: "quickOutput"
                    readOnly: true
                    selectByMouse: true
                    text: panel.viewModel.quick.quickOutput
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    padding: 12
                    background: null
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        LiquidGoldButtonStyle {
            objectName: "translateButton"
            id: translateButton
            PlacementNote { target: translateButton; part: "translate button"; sink: panel.viewModel }
            visible: !panel.viewModel.quick.quickIsTranslating
            text: panel.viewModel.quick.quickTranslateTitle
            enabled: panel.viewModel.quick.canQuickTranslate
            ToolTip.text: panel.viewModel.quick.quickTranslateHelp
            ToolTip.visible: hovered
            onClicked: panel.viewModel.quick.startQuickTranslation()
        }
        LiquidGhostButtonStyle {
            objectName: "stopButton"
            visible: panel.viewModel.quick.quickIsTranslating
            text: qsTr("Stop")
            icon.name: "stop.fill"
            foreground: QuillmarshPalette.danger
            ToolTip.text: qsTr("Stop this translation (keeps the pasted text)")
            ToolTip.visible: hovered
            onClicked: panel.viewModel.quick.stopQuickTranslation()
        }
        ReadAloudButton {
            objectName: "speakSourceButton"
            visible: panel.viewModel.quick.quickInput !== ""
            speaking: panel.viewModel.quick.isSpeaking
            title: qsTr("Speak source")
            onClicked: panel.viewModel.quick.speakSource()
        }
        Item { Layout.fillWidth: true }
        QuillmarshCompactGhostButtonStyle {
            objectName: "copyButton"
            visible: panel.viewModel.quick.quickOutput !== ""
            text: qsTr("Copy")
            icon.name: "doc.on.doc"
            tint: QuillmarshPalette.inkSecondary
            onClicked: panel.viewModel.quick.copyQuickResult()
        }
        ReadAloudButton {
            objectName: "speakTranslationButton"
            visible: panel.viewModel.quick.quickOutput !== ""
            speaking: panel.viewModel.quick.isSpeaking
            title: qsTr("Speak translation")
            onClicked: panel.viewModel.quick.speakTranslation()
        }
        QuillmarshNeutralIconButtonStyle {
            id: resultButton
            objectName: "resultMenuButton"
            visible: panel.viewModel.quick.quickOutput !== ""
            size: 30
            icon.name: "ellipsis"
            Accessible.name: qsTr("Result actions")
            onClicked: resultMenu.open()
            QuillmarshMenu {
                id: resultMenu
                y: resultButton.height
                QuillmarshMenuItem {
                    text: qsTr("Delete result")
                    icon.name: "trash"
                    destructive: true
                    enabled: !panel.viewModel.quick.quickIsTranslating
                    onTriggered: panel.viewModel.quick.confirmDeleteQuickResult = true
                }
            }
        }
    }
}
