// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The source reader: one source read in full with its header, finding text,
// going to a chapter or page, the notes of its import, and saving the
// selected range with a note as a passage of the selected research.
Item {
    id: sheet
    objectName: "researchReader"

    required property ResearchWorkspaceViewModel viewModel
    required property ResearchSourceReader reader
    // The window the sheet sits in: opened at 880 × 700, never under 720 × 580.
    property real availableWidth: 880
    property real availableHeight: 700

    implicitWidth: Math.max(720, Math.min(880, availableWidth))
    implicitHeight: Math.max(580, Math.min(700, availableHeight))

    Component.onCompleted: reader.appear()

    component Caption: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4
                TextEdit {
                    objectName: "readerTitle"
                    Layout.fillWidth: true
                    text: sheet.reader.title
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Caption {
                    visible: sheet.reader.showsDisplayName
                    text: sheet.reader.displayName
                }
                Caption {
                    objectName: "readerByline"
                    text: sheet.reader.byline
                }
                Caption {
                    objectName: "readerLocator"
                    visible: sheet.reader.locator !== ""
                    text: sheet.reader.locator
                    color: QuillmarshPalette.accent
                }
            }
            QuillmarshActionButtonStyle {
                Layout.alignment: Qt.AlignTop
                visible: sheet.reader.hasOriginal
                text: qsTr("Open original document")
                onClicked: sheet.reader.openOriginal()
            }
            QuillmarshActionButtonStyle {
                id: doneButton
                objectName: "readerDone"
                ResearchPlacementNote { target: doneButton; part: "reader done"; viewModel: sheet.viewModel }
                Layout.alignment: Qt.AlignTop
                text: qsTr("Done")
                role: ButtonRole.Cancel
                onClicked: sheet.reader.done()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 8
            QuillmarshTextFieldStyle {
                objectName: "readerFindField"
                Layout.fillWidth: true
                placeholderText: qsTr("Find in this source")
                Accessible.name: qsTr("Find in this source")
                text: sheet.reader.findTerm
                onTextEdited: sheet.reader.findTerm = text
                onAccepted: sheet.reader.findNext()
            }
            QuillmarshActionButtonStyle {
                objectName: "readerFindNext"
                text: qsTr("Find next")
                enabled: sheet.reader.findTerm !== ""
                onClicked: sheet.reader.findNext()
            }
            Text {
                objectName: "readerNoMatch"
                visible: !sheet.reader.found
                text: qsTr("No matching text")
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
        }

        QuillmarshActionButtonStyle {
            objectName: "readerSections"
            Layout.leftMargin: 24
            visible: sheet.reader.sectionItems.length > 0
            controlSize: ControlSize.Small
            text: qsTr("Go to chapter or page")
            onClicked: sectionMenu.open()
            QuillmarshMenu {
                id: sectionMenu
                Repeater {
                    model: sheet.reader.sectionItems
                    delegate: QuillmarshMenuItem {
                        required property var modelData
                        required property int index
                        text: modelData.label
                        onTriggered: sheet.reader.goToSection(index)
                    }
                }
            }
        }

        ResearchDisclosure {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            visible: sheet.reader.extractionNotes.length > 0
            title: qsTr("Extraction notes")
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 4
                Repeater {
                    model: sheet.reader.extractionNotes
                    delegate: TextEdit {
                        required property string modelData
                        Layout.fillWidth: true
                        text: modelData
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                }
            }
        }

        ResearchSelectableText {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 300
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            reader: sheet.reader
            viewModel: sheet.viewModel
        }

        ColumnLayout {
            objectName: "readerSaving"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            visible: sheet.reader.showsSavingBlock
            spacing: 6
            Caption { text: qsTr("Select text to save an exact passage with its context.") }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                QuillmarshTextFieldStyle {
                    objectName: "readerNote"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Your note")
                    Accessible.name: qsTr("Your note")
                    text: sheet.reader.manualNote
                    onTextEdited: sheet.reader.manualNote = text
                }
                QuillmarshActionButtonStyle {
                    id: saveButton
                    objectName: "readerSave"
                    text: qsTr("Save selected passage")
                    enabled: sheet.reader.canSave
                    onClicked: sheet.reader.saveSelectedPassage()
                    ResearchPlacementNote { target: saveButton; part: "save selected passage"; viewModel: sheet.viewModel }
                }
            }
            RowLayout {
                objectName: "readerSaved"
                visible: sheet.reader.saved
                spacing: 4
                SymbolImage { systemName: "checkmark.circle"; size: 11; color: QuillmarshPalette.success }
                Text {
                    text: qsTr("Passage saved")
                    font.pixelSize: 11
                    color: QuillmarshPalette.ink
                }
            }
        }

        ResearchErrorNoticeView {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            visible: sheet.reader.errorMessage !== ""
            message: sheet.reader.errorMessage
            fontSize: 11
        }
        Item { implicitHeight: 12 }
    }
}
