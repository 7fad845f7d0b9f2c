// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// "Rename research".
ResearchSheetFrame {
    id: sheet

    required property ResearchRenameEditor fields

    editor: fields

    title: qsTr("Rename research")
    confirmTitle: qsTr("Save")
    sheetWidth: 480

    QuillmarshTextFieldStyle {
        objectName: "renameTitleField"
        Layout.fillWidth: true
        placeholderText: qsTr("Research title")
        Accessible.name: qsTr("Research title")
        text: sheet.fields ? sheet.fields.title : ""
        onTextEdited: sheet.fields.title = text
        Component.onCompleted: forceActiveFocus()
    }
}
