// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// Why a source that research uses is not deleted, and that research.
ColumnLayout {
    id: sheet

    required property ResearchWorkspaceViewModel viewModel

    implicitWidth: 520
    spacing: 14

    Item { implicitHeight: 10 }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        text: qsTr("This source is used in research")
        wrapMode: Text.Wrap
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        text: qsTr("Open and delete the related research before deleting this source. This keeps saved citations and analyses from losing their source.")
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
    }
    ListView {
        id: list
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.preferredHeight: Math.min(contentHeight, 280)
        clip: true
        spacing: 10
        model: sheet.viewModel.sheet.sourceUsage
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: QuillmarshActionButtonStyle {
            required property string dossierID
            required property string title
            width: list.width
            icon.name: "folder"
            text: title
            onClicked: sheet.viewModel.sheet.openUsingResearch(dossierID)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.bottomMargin: 24
        Item { Layout.fillWidth: true }
        QuillmarshActionButtonStyle {
            text: qsTr("Done")
            role: ButtonRole.Cancel
            onClicked: sheet.viewModel.sheet.closeModal()
        }
    }
}
