// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Library
import Quillmarsh.Ui

// The subtitle editor as a sheet over the Library's detail. It opens while
// the detail holds an editor and closes when the editor ends; with unsaved
// edits a click beside it does nothing, and Escape asks through the editor's
// close button.
QuillmarshPopup {
    id: sheet

    property SubtitleEditorViewModel viewModel: null

    width: Math.min(parent ? parent.width - 48 : 960, 960)
    height: Math.min(parent ? parent.height - 48 : 680, Math.max(implicitHeight, 560))
    closePolicy: viewModel && !viewModel.isChanged ? T.Popup.CloseOnPressOutside : T.Popup.NoAutoClose
    background: Rectangle {
        radius: 18
        color: QuillmarshPalette.surface
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }

    readonly property bool wanted: viewModel !== null
    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: if (wanted) open()
    // Dismissed beside the sheet (only while unchanged): the editor closes.
    onClosed: if (viewModel) viewModel.requestClose()

    contentItem: Loader {
        active: sheet.viewModel !== null
        sourceComponent: SubtitleEditor {
            objectName: "subtitleEditor"
            viewModel: sheet.viewModel
        }
    }
}
