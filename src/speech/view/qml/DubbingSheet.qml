// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui
import Quillmarsh.Speech

// The dubbing sheet as a presenter shows it: `present(path, language)` opens
// it with a file (or none) and the file's language when known, and it closes itself through the sheet's own Close and
// Escape, which do nothing while a stage runs.
QuillmarshPopup {
    id: popup

    signal dismissed()
    // Whether the sheet can be opened in this program.
    readonly property bool available: sheetModel.available

    function present(path, language) {
        sheetModel.open(path || "", language || "")
    }

    DubbingSheetModel {
        id: sheetModel
        onViewModelChanged: if (viewModel === null) popup.dismissed()
    }

    visible: sheetModel.viewModel !== null
    background: Rectangle {
        radius: 18
        color: QuillmarshPalette.surface
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }
    contentItem: Loader {
        active: sheetModel.viewModel !== null
        sourceComponent: DubbingView {
            objectName: "dubbingView"
            viewModel: sheetModel.viewModel
        }
    }
}
