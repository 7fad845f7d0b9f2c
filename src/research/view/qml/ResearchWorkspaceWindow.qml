// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Window
import Quillmarsh.Research
import Quillmarsh.Ui

// The research workspace's own window. The title bar's close asks the view
// model to close, which saves pending notes first; the window goes only once
// they are saved.
Window {
    id: window
    objectName: "researchWorkspaceWindow"

    required property ResearchWorkspaceViewModel viewModel

    title: qsTr("Research workspace")
    width: 1040
    height: 760
    minimumWidth: 820
    minimumHeight: 600
    color: QuillmarshPalette.canvas

    onClosing: close => {
        close.accepted = false;
        window.viewModel.closeWorkspace();
    }

    ResearchWorkspaceView {
        anchors.fill: parent
        viewModel: window.viewModel
    }
}
