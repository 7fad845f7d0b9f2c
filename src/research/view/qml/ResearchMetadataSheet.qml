// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// "Edit source details": the four bibliographic fields, none required.
ResearchSheetFrame {
    id: sheet

    required property ResearchMetadataEditor fields

    editor: fields

    title: qsTr("Edit source details")
    confirmTitle: qsTr("Save")
    sheetWidth: 520

    QuillmarshTextFieldStyle {
        Layout.fillWidth: true
        placeholderText: qsTr("Source title")
        Accessible.name: qsTr("Source title")
        text: sheet.fields ? sheet.fields.sourceTitle : ""
        onTextEdited: sheet.fields.sourceTitle = text
        Component.onCompleted: forceActiveFocus()
    }
    QuillmarshTextFieldStyle {
        Layout.fillWidth: true
        placeholderText: qsTr("Author")
        Accessible.name: qsTr("Author")
        text: sheet.fields ? sheet.fields.author : ""
        onTextEdited: sheet.fields.author = text
    }
    QuillmarshTextFieldStyle {
        Layout.fillWidth: true
        placeholderText: qsTr("Publication or date")
        Accessible.name: qsTr("Publication or date")
        text: sheet.fields ? sheet.fields.publication : ""
        onTextEdited: sheet.fields.publication = text
    }
    QuillmarshTextFieldStyle {
        Layout.fillWidth: true
        placeholderText: qsTr("Language")
        Accessible.name: qsTr("Language")
        text: sheet.fields ? sheet.fields.language : ""
        onTextEdited: sheet.fields.language = text
    }
}
