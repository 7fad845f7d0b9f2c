// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Assistant

// The research sources sheet of a chat: which books and documents of the
// research library the chat works on, and which saved collection it
// continues. The host presents it (in a popover or popup), closes it on
// `closeRequested` and runs its own attach and library flows on the other two
// signals. Escape closes it as "Done" does.
FocusScope {
    id: sheet
    objectName: "researchSourcesSheet"

    required property AssistantChatResearchSourcesViewModel viewModel

    // "Done", or Escape.
    signal closeRequested()
    // The host closes the sheet and starts attaching a document.
    signal attachRequested()
    // The host closes the sheet and opens the research workspace.
    signal manageLibraryRequested()

    implicitWidth: 390
    implicitHeight: stack.implicitHeight + 36
    Keys.onEscapePressed: sheet.closeRequested()
    Component.onCompleted: sheet.viewModel.appear()
    onVisibleChanged: if (visible) sheet.viewModel.appear()

    ColumnLayout {
        id: stack
        x: 18
        y: 18
        width: sheet.width - 36
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            SymbolImage {
                systemName: "books.vertical"
                size: 15
                color: QuillmarshPalette.ink
            }
            Text {
                objectName: "sheetTitle"
                Layout.fillWidth: true
                text: qsTr("Sources for this chat")
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
            }
            AssistantResearchPlainButton {
                objectName: "doneButton"
                text: qsTr("Done")
                onClicked: sheet.closeRequested()
            }
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("Choose books or documents, then ask in the chat. Counts, passages, and analysis appear in your conversation.")
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }

        LiquidGhostButtonStyle {
            objectName: "attachButton"
            text: qsTr("Attach a book or document")
            icon.name: "paperclip"
            enabled: !sheet.viewModel.isBusy
            onClicked: sheet.attachRequested()
        }

        Basic.ScrollView {
            id: scroller
            objectName: "sourcesScroll"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(350, list.implicitHeight)
            contentWidth: availableWidth
            clip: true
            Basic.ScrollBar.vertical.policy: list.implicitHeight > 350 ? Basic.ScrollBar.AlwaysOn
                                                                       : Basic.ScrollBar.AsNeeded

            ColumnLayout {
                id: list
                width: scroller.availableWidth - 4
                spacing: 14

                Text {
                    text: qsTr("Books and documents")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Text {
                    objectName: "emptyLibraryHint"
                    Layout.fillWidth: true
                    visible: sourceRows.count === 0
                    text: qsTr("Attach your first source with the paperclip, or choose a saved collection below.")
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: QuillmarshPalette.inkSecondary
                }
                Repeater {
                    id: sourceRows
                    model: sheet.viewModel.sources
                    delegate: AssistantResearchSourceCheckBox {
                        id: sourceRow
                        required property int index
                        required property string title
                        required property bool chosen
                        objectName: "sourceRow"
                        Layout.fillWidth: true
                        text: title
                        checked: chosen
                        enabled: !sheet.viewModel.isBusy
                        onToggled: {
                            sheet.viewModel.setSourceChecked(index, checked)
                            // The box follows the chat's record, whatever the store did.
                            checked = Qt.binding(() => sourceRow.chosen)
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    visible: collectionRows.count > 0
                    implicitHeight: 1
                    color: QuillmarshPalette.hairline
                }
                Text {
                    objectName: "collectionsHeading"
                    visible: collectionRows.count > 0
                    text: qsTr("Continue saved research")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Repeater {
                    id: collectionRows
                    model: sheet.viewModel.collections
                    delegate: RowLayout {
                        id: collectionRow
                        required property int index
                        required property string title
                        required property string detail
                        required property bool inThisChat
                        objectName: "collectionRow"
                        Layout.fillWidth: true
                        spacing: 10

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 3
                            Text {
                                Layout.fillWidth: true
                                text: collectionRow.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                color: QuillmarshPalette.ink
                            }
                            Text {
                                objectName: "collectionDetail"
                                Layout.fillWidth: true
                                text: collectionRow.detail
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 11
                                color: QuillmarshPalette.inkSecondary
                            }
                        }
                        AssistantResearchPlainButton {
                            objectName: "useCollectionButton"
                            Layout.alignment: Qt.AlignTop
                            Layout.leftMargin: 8
                            font.pixelSize: 11
                            text: collectionRow.inThisChat ? qsTr("In this chat") : qsTr("Use in chat")
                            icon.name: collectionRow.inThisChat ? "checkmark" : ""
                            enabled: !sheet.viewModel.isBusy
                            onClicked: sheet.viewModel.useCollection(collectionRow.index)
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: QuillmarshPalette.hairline
        }

        RowLayout {
            Layout.fillWidth: true
            Basic.BusyIndicator {
                objectName: "progress"
                visible: sheet.viewModel.showsProgress
                running: visible && !Appearance.reduceMotion
                implicitWidth: 16
                implicitHeight: 16
            }
            Item { Layout.fillWidth: true }
            AssistantResearchPlainButton {
                objectName: "manageLibraryButton"
                text: qsTr("Manage library")
                font.pixelSize: 11
                foreground: QuillmarshPalette.inkSecondary
                enabled: sheet.viewModel.canManageLibrary
                onClicked: sheet.manageLibraryRequested()
            }
        }
    }
}
