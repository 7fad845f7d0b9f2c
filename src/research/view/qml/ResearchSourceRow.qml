// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Research
import Quillmarsh.Ui

// One source of the library: its name, how much text was extracted, the
// importer's notes and the author, and its menu.
RowLayout {
    id: row

    required property ResearchWorkspaceViewModel viewModel
    required property int index
    required property string sourceID
    required property string title
    required property string characters
    required property string importNote
    required property string author
    required property bool hasOriginal

    spacing: 8

    SymbolImage {
        Layout.alignment: Qt.AlignTop
        systemName: "doc.text"
        size: 15
        color: QuillmarshPalette.accent
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 3
        // The name opens the source in the reader.
        T.AbstractButton {
            id: nameButton
            Layout.fillWidth: true
            implicitHeight: sourceTitle.implicitHeight
            Accessible.name: row.title
            Accessible.description: qsTr("Read full source")
            ToolTip.text: qsTr("Read full source")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: row.viewModel.sheet.openSourceReader(row.sourceID)
            contentItem: Text {
                id: sourceTitle
                objectName: "sourceTitle"
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Medium
                font.underline: nameButton.hovered
                color: QuillmarshPalette.ink
            }
            background: Item {
                QuillmarshFocusRing { cornerRadius: 4; gap: 2; shown: nameButton.visualFocus }
            }
        }
        Text {
            text: row.characters
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
        ResearchDisclosure {
            Layout.fillWidth: true
            visible: row.importNote !== ""
            title: qsTr("Extraction notes")
            fontSize: 10
            Text {
                Layout.fillWidth: true
                text: row.importNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 10
                color: QuillmarshPalette.inkSecondary
            }
        }
        Text {
            Layout.fillWidth: true
            visible: row.author !== ""
            text: row.author
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
    QuillmarshNeutralIconButtonStyle {
        id: menuButton
        objectName: "sourceActions"
        Layout.alignment: Qt.AlignTop
        icon.name: "ellipsis.circle"
        Accessible.name: qsTr("Source actions")
        onClicked: menu.open()

        QuillmarshMenu {
            id: menu
            y: menuButton.height
            QuillmarshMenuItem {
                text: qsTr("Edit source details")
                enabled: !row.viewModel.isBusy
                onTriggered: row.viewModel.sidebar.editSource(row.sourceID)
            }
            QuillmarshMenuItem {
                visible: row.hasOriginal
                text: qsTr("Open original document")
                onTriggered: row.viewModel.openOriginalDocument(row.sourceID)
            }
            MenuSeparator {}
            QuillmarshMenuItem {
                text: qsTr("Delete source")
                destructive: true
                enabled: !row.viewModel.isBusy
                onTriggered: row.viewModel.sidebar.requestSourceDeletion(row.sourceID)
            }
        }
    }
}
