// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// "Add sources to research": the library's sources the research lacks.
ResearchSheetFrame {
    id: sheet

    required property ResearchAddSourcesEditor fields

    editor: fields

    title: qsTr("Add sources to research")
    confirmTitle: qsTr("Add sources")
    sheetWidth: 520

    Text {
        Layout.fillWidth: true
        text: qsTr("Saved passages are kept. Continue the scan to review newly added sources.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
    Text {
        Layout.fillWidth: true
        visible: sheet.fields !== null && !sheet.fields.hasAvailableSources
        text: qsTr("All library sources are already in this research. Import another source first.")
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
    }
    ListView {
        id: list
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, 300)
        clip: true
        spacing: 10
        model: sheet.fields ? sheet.fields.availableSources : null
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: QuillmarshCheckBox {
            id: check
            required property string sourceID
            required property string title
            required property bool ticked
            width: list.width
            text: title
            checked: ticked
            onToggled: sheet.fields.setSourceChecked(sourceID, check.checked)
        }
    }
}
