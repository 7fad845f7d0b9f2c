// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.App
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The main window's content: the window's sections, sidebar and overlays over
// the main screen's shared state.
Item {
    id: page

    // The main screen's shared state; none leaves only the canvas.
    property MainWindowModel mainModel: null

    Accessible.role: Accessible.Pane
    Accessible.name: "Quillmarsh"

    WindowChromeKiller {
        registersMainWindow: true
    }

    Rectangle {
        anchors.fill: parent
        color: QuillmarshPalette.canvas
    }

    Loader {
        objectName: "mainWindowView"
        anchors.fill: parent
        active: page.mainModel !== null
        sourceComponent: MainWindowView {
            viewModel: page.mainModel
            // The window's start-up task runs once its content is first shown.
            Component.onCompleted: page.mainModel.startupTask.start()
        }
    }
}
