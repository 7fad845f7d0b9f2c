// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// "Paste a text source": a title and the text, both as typed.
ResearchSheetFrame {
    id: sheet

    required property ResearchPasteEditor fields

    editor: fields

    title: qsTr("Paste a text source")
    confirmTitle: qsTr("Add source")
    sheetWidth: 620

    QuillmarshTextFieldStyle {
        id: titleField
        objectName: "pasteTitleField"
        Layout.fillWidth: true
        placeholderText: qsTr("Source title")
        Accessible.name: qsTr("Source title")
        text: sheet.fields ? sheet.fields.title : ""
        onTextEdited: sheet.fields.title = text
        Component.onCompleted: forceActiveFocus()
        ResearchPlacementNote { target: titleField; part: "paste title"; viewModel: sheet.viewModel }
    }
    ScrollView {
        id: textScroll
        Layout.fillWidth: true
        Layout.preferredHeight: 300
        clip: true
        TextArea {
            id: textField
            objectName: "pasteTextField"
            Accessible.name: qsTr("Source text")
            text: sheet.fields ? sheet.fields.text : ""
            onTextChanged: if (sheet.fields && text !== sheet.fields.text) sheet.fields.text = text
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.ink
            background: Rectangle {
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                                      QuillmarshPalette.inkSecondary.b, textField.activeFocus ? 0.6 : 0.2)
            }
        }
        ResearchPlacementNote { target: textScroll; part: "paste text field"; viewModel: sheet.viewModel }
    }
}
