// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The layout every editor sheet shares: a title, the sheet's fields, the
// store's message while it has one, and Cancel with the confirm button.
ColumnLayout {
    id: frame

    required property ResearchWorkspaceViewModel viewModel
    // The sheet's editor; none while its record has gone.
    property ResearchEditorSheet editor: null
    property string title
    property string confirmTitle
    property real sheetWidth: 520
    default property alias content: body.data

    implicitWidth: sheetWidth
    spacing: 14

    Item { implicitHeight: 10 }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        text: frame.title
        wrapMode: Text.Wrap
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        spacing: 10
    }
    ResearchErrorNoticeView {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        visible: frame.editor !== null && frame.editor.errorMessage !== ""
        message: frame.editor ? frame.editor.errorMessage : ""
        fontSize: 11
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.bottomMargin: 24
        QuillmarshActionButtonStyle {
            objectName: "sheetCancel"
            text: qsTr("Cancel")
            role: ButtonRole.Cancel
            onClicked: frame.viewModel.sheet.closeModal()
        }
        Item { Layout.fillWidth: true }
        QuillmarshActionButtonStyle {
            id: confirmButton
            objectName: "sheetConfirm"
            text: frame.confirmTitle
            enabled: frame.editor !== null && frame.editor.canConfirm
            onClicked: frame.editor.confirm()
            ResearchPlacementNote { target: confirmButton; part: "sheet confirm"; viewModel: frame.viewModel }
        }
    }
}
