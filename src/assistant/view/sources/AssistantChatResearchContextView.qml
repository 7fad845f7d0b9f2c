// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Assistant

// The research context panel above the composer: the sources the next
// research request reads, its task, how much text it covers and what the
// task does, with "Change" (the host opens the research sources sheet on
// `chooseSourcesRequested`), the research task menu and the remove button.
// The whole panel waits while the chat or the research library is busy.
QuillmarshContentSurfaceModifier {
    id: panel
    objectName: "assistant.research.context"

    required property AssistantChatResearchContextViewModel viewModel

    // "Change": the host opens the research sources sheet.
    signal chooseSourcesRequested()

    cornerRadius: 14
    padding: 10
    enabled: !panel.viewModel.isLocked
    Accessible.name: panel.viewModel.sourceSummary

    Connections {
        target: panel.viewModel
        function onChooseSourcesRequested() { panel.chooseSourcesRequested() }
    }

    ColumnLayout {
        id: content
        width: panel.availableWidth
        spacing: 7

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            SymbolImage {
                Layout.alignment: Qt.AlignTop
                systemName: "books.vertical"
                size: 14
                color: QuillmarshPalette.accent
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 3
                Text {
                    id: summary
                    objectName: "sourceSummary"
                    Layout.fillWidth: true
                    text: panel.viewModel.sourceSummary
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: QuillmarshPalette.ink
                    HoverHandler { id: summaryHover }
                    ToolTip.visible: summaryHover.hovered && summary.text !== ""
                    ToolTip.text: summary.text
                }
                Text {
                    objectName: "collectionLine"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: panel.viewModel.collectionLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
            }
            Item { Layout.minimumWidth: 4; Layout.fillWidth: false }
            AssistantResearchPlainButton {
                objectName: "changeButton"
                Layout.alignment: Qt.AlignTop
                text: qsTr("Change")
                font.pixelSize: 11
                onClicked: panel.viewModel.chooseSources()
            }
            AssistantResearchPlainButton {
                id: taskButton
                objectName: "taskMenuButton"
                Layout.alignment: Qt.AlignTop
                visible: panel.viewModel.showsTaskMenu
                display: AbstractButton.IconOnly
                icon.name: "ellipsis.circle"
                text: qsTr("Research task")
                foreground: QuillmarshPalette.inkSecondary
                onClicked: taskMenu.open()

                QuillmarshMenu {
                    id: taskMenu
                    objectName: "taskMenu"
                    y: taskButton.height
                    title: qsTr("Research task")
                    QuillmarshMenuItem {
                        objectName: "taskAutomatic"
                        text: qsTr("Automatic")
                        checked: panel.viewModel.mode === AssistantChatResearchContextViewModel.Automatic
                        onTriggered: panel.viewModel.chooseMode(AssistantChatResearchContextViewModel.Automatic)
                    }
                    QuillmarshMenuItem {
                        objectName: "taskCollect"
                        text: qsTr("Find and save passages")
                        checked: panel.viewModel.mode === AssistantChatResearchContextViewModel.Collect
                        onTriggered: panel.viewModel.chooseMode(AssistantChatResearchContextViewModel.Collect)
                    }
                    QuillmarshMenuItem {
                        objectName: "taskAnalyze"
                        text: qsTr("Analyze saved passages")
                        enabled: panel.viewModel.canAnalyze
                        checked: panel.viewModel.mode === AssistantChatResearchContextViewModel.Analyze
                        onTriggered: panel.viewModel.chooseMode(AssistantChatResearchContextViewModel.Analyze)
                    }
                }
            }
            AssistantResearchPlainButton {
                id: removeButton
                objectName: "removeButton"
                Layout.alignment: Qt.AlignTop
                display: AbstractButton.IconOnly
                icon.name: "xmark.circle"
                text: qsTr("Remove research sources from this chat")
                foreground: QuillmarshPalette.inkSecondary
                ToolTip.visible: hovered
                ToolTip.text: text
                onClicked: panel.viewModel.remove()
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "taskName"
            visible: text !== ""
            text: panel.viewModel.taskName
            font.pixelSize: 11
            font.weight: Font.Medium
            color: QuillmarshPalette.ink
        }
        Text {
            textFormat: Text.PlainText
            objectName: "assistant.research.scope"
            Layout.fillWidth: true
            text: panel.viewModel.scopeText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            objectName: "modeDescription"
            Layout.fillWidth: true
            text: panel.viewModel.modeDescription
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
}
