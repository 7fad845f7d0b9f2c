// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Dialogs
import Quillmarsh.Research

// The platform's file dialog over the panel's question.
FileDialog {
    id: dialog

    property FileResearchOpenPanel panel: null

    title: panel ? panel.title : ""
    nameFilters: panel ? panel.nameFilters : []
    fileMode: !panel ? FileDialog.OpenFile
              : panel.saving ? FileDialog.SaveFile
              : panel.multiple ? FileDialog.OpenFiles : FileDialog.OpenFile
    // Qt's own dialog reads "Open" on its button in every mode unless told.
    acceptLabel: panel && panel.saving ? qsTr("Save") : qsTr("Open")
    rejectLabel: qsTr("Cancel")
    onAccepted: panel.accept(selectedFiles)
    onRejected: panel.reject()
}
