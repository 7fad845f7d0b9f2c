// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The main window's content, back to front: the canvas, the glass backdrop,
// the split of sidebar and detail column, the library's undo toast and the
// ready banner at the bottom, the drop border while files are dragged over the
// window, the drop target over everything, and the window's sheets.
Item {
    id: root

    required property MainWindowModel viewModel
    readonly property SectionRegistry sections: viewModel.sections

    implicitWidth: 1180
    implicitHeight: 760

    Rectangle {
        anchors.fill: parent
        color: QuillmarshPalette.canvas
    }

    LiquidGlassAppBackground {
        anchors.fill: parent
    }

    Basic.SplitView {
        id: split
        objectName: "splitView"
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 1
            color: QuillmarshPalette.hairline
        }

        // The sidebar's column: 196 to 244 wide; its content stays 224 wide.
        Item {
            objectName: "sidebarColumn"
            clip: true
            Basic.SplitView.minimumWidth: 196
            Basic.SplitView.preferredWidth: 220
            Basic.SplitView.maximumWidth: 244

            Sidebar {
                objectName: "sidebar"
                width: 224
                height: parent.height
                viewModel: root.viewModel
            }
        }

        DetailColumn {
            objectName: "detailColumn"
            viewModel: root.viewModel
            Basic.SplitView.fillWidth: true
        }
    }

    // The library's undo toast, 18 from the bottom, while a deletion can be undone.
    Loader {
        id: undoToast
        objectName: "undoToast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        readonly property bool presentable: root.sections.readyBanner.undoPending
                                            && root.sections.undoToastComponent.toString() !== ""
        function present() {
            if (presentable)
                setSource(root.sections.undoToastComponent, {viewModel: root.sections.undoToastViewModel});
            else
                source = "";
        }
        onPresentableChanged: present()
        Component.onCompleted: present()
    }

    // The ready banner: above the undo toast while one is pending, else 18 from the bottom.
    ReadyBanner {
        id: readyBanner
        objectName: "readyBanner"
        viewModel: root.sections.readyBanner
        visible: opacity > 0
        opacity: viewModel.shown ? 1 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        anchors.bottomMargin: viewModel.bottomInset - (viewModel.shown ? 0 : 24)

        Behavior on opacity {
            enabled: !Appearance.reduceMotion
            NumberAnimation { duration: 280; easing.type: Easing.OutCubic }
        }
        Behavior on anchors.bottomMargin {
            enabled: !Appearance.reduceMotion
            SpringAnimation { spring: 5; damping: 0.85; epsilon: 0.25 }
        }
    }

    DropBorder {
        objectName: "dropBorder"
        anchors.fill: parent
        anchors.margins: 10
        visible: root.viewModel.isTargetedDrop
    }

    // The whole window takes drags of local files (text/uri-list) and nothing else.
    DropArea {
        objectName: "dropTarget"
        anchors.fill: parent
        keys: ["text/uri-list"]

        onEntered: drag => {
            drag.accepted = root.viewModel.jobs.acceptsDrag(drag.urls, drag.hasUrls);
            if (drag.accepted)
                root.viewModel.isTargetedDrop = true;
        }
        onExited: root.viewModel.isTargetedDrop = false
        onDropped: drop => {
            root.viewModel.isTargetedDrop = false;
            drop.accepted = root.viewModel.jobs.handleDrop(drop.urls);
        }
    }

    ChannelConfirmation {
        objectName: "channelConfirmation"
        viewModel: root.viewModel
    }

    // The open panel, when the window's chooser is the dialog one.
    Loader {
        objectName: "openPanel"
        anchors.fill: parent
        active: root.viewModel.openPanel !== null
        sourceComponent: MediaOpenPanel {
            chooser: root.viewModel.openPanel
        }
    }

    WindowSheet {
        objectName: "betaNoticeSheet"
        shown: root.viewModel.startupTask.showBetaNotice
        sheetComponent: root.sections.betaNoticeComponent
        sheetModel: shown ? root.sections.betaNoticeViewModel : null
        onDismissed: root.viewModel.startupTask.showBetaNotice = false
    }

    // The job setup sheet while a staged job waits for its settings; closing it
    // any other way than its buttons drops the job, as Cancel does.
    WindowSheet {
        objectName: "jobSetupSheet"
        shown: root.viewModel.stagedJob.shown
        sheetComponent: root.sections.jobSetupComponent
        sheetModel: shown ? root.sections.jobSetupViewModel : null
        onDismissed: root.viewModel.jobs.cancelStagedJob()
    }

    WindowSheet {
        objectName: "appAudioPickerSheet"
        shown: root.viewModel.showAppAudioPicker
        sheetComponent: root.sections.appAudioPickerComponent
        sheetModel: shown ? root.sections.appAudioPickerViewModel : null
        onDismissed: root.viewModel.showAppAudioPicker = false
    }
}
