// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The right-hand column of the window, top to bottom: the header bar (not on
// home, which shows its header row instead), the selected section's content,
// the read-aloud bar while text is read aloud, and the notice of a failed save.
// Only the selected section's view exists: the content is rebuilt from the
// section registry whenever the selection changes.
ColumnLayout {
    id: column

    required property MainWindowModel viewModel
    readonly property SectionRegistry sections: viewModel.sections

    spacing: 0

    V2Header {
        objectName: "headerBar"
        visible: column.sections.header.shown
        viewModel: column.sections.header
        pillModel: column.viewModel.recordingPill
        Layout.fillWidth: true
    }

    // The home row's place: padded 24 at the sides, 10 above and 8 below.
    AssistantHeaderRow {
        objectName: "homeHeaderRow"
        visible: column.sections.detail.isHome
        viewModel: column.viewModel
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.topMargin: 10
        Layout.bottomMargin: 8
    }

    // The home section's status strip, between its header row and the
    // assistant; it takes no space while it has nothing to show.
    Loader {
        id: homeStatusStrip
        objectName: "homeStatusStripSpot"
        active: column.sections.detail.isHome && column.sections.detail.homeStatusStripViewModel !== null
        visible: active
        Layout.fillWidth: true
        Layout.preferredHeight: item ? item.implicitHeight : 0

        function reload() {
            if (active)
                setSource(column.sections.detail.homeStatusStripComponent,
                          {viewModel: column.sections.detail.homeStatusStripViewModel});
        }
        onActiveChanged: reload()
        Component.onCompleted: reload()
        Connections {
            target: column.sections.detail
            function onPartsChanged() { homeStatusStrip.reload() }
        }
    }

    Loader {
        id: section
        objectName: "sectionContent"
        Layout.fillWidth: true
        Layout.fillHeight: true

        // Each view is named after its entry, so the views on screen can be counted.
        onLoaded: item.objectName = "sectionView-" + column.sections.currentName

        function reload() {
            source = "";
            setSource(column.sections.currentComponent, {viewModel: column.sections.currentViewModel});
        }

        Component.onCompleted: reload()
        Connections {
            target: column.sections
            function onCurrentChanged() { section.reload() }
        }
    }

    // The read-aloud bar's place while text is read aloud.
    Loader {
        id: readAloudBar
        objectName: "readAloudBarSpot"
        active: column.sections.detail.showsReadAloudBar && column.sections.detail.readAloudBarViewModel !== null
        visible: active
        Layout.fillWidth: true
        Layout.preferredHeight: item ? item.implicitHeight : 0

        function reload() {
            if (active)
                setSource(column.sections.detail.readAloudBarComponent,
                          {viewModel: column.sections.detail.readAloudBarViewModel});
        }
        onActiveChanged: reload()
        Component.onCompleted: reload()
        Connections {
            target: column.sections.detail
            function onPartsChanged() { readAloudBar.reload() }
        }
    }

    SaveErrorNotice {
        objectName: "saveErrorNotice"
        visible: column.sections.detail.showsSaveError
        viewModel: column.sections.detail
        Layout.fillWidth: true
    }
}
