// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Services
import Quillmarsh.Ui

// The home section's header row, in two layers: the engine pill centred in
// the row, and over it, at the trailing end, the recording pill while
// dictation is busy and one icon button (a new chat, or turning the
// assistant on). The pill stays centred whether or not the recording pill
// shows.
Item {
    id: row

    required property MainWindowModel viewModel
    readonly property AssistantHeaderRowModel header: row.viewModel.headerRow

    implicitWidth: pill.implicitWidth + 2 * controls.implicitWidth
    implicitHeight: Math.max(pill.implicitHeight, controls.implicitHeight)

    // Tells the view model where the button sits in the window once the
    // layout has settled (see AssistantHeaderRowModel::notePlacement).
    function notePlacement() {
        if (row.visible)
            row.header.notePlacement("button", headerButton.mapToItem(null, 0, 0, headerButton.width, headerButton.height))
    }
    onXChanged: Qt.callLater(notePlacement)
    onYChanged: Qt.callLater(notePlacement)
    onWidthChanged: Qt.callLater(notePlacement)
    onVisibleChanged: Qt.callLater(notePlacement)

    LocalEngineStatusPill {
        id: pill
        anchors.centerIn: parent
        model: row.viewModel.engineStatus
    }

    RowLayout {
        id: controls
        anchors.fill: parent
        spacing: 8

        Item { Layout.fillWidth: true }

        RecordingPill {
            objectName: "headerRecordingPill"
            visible: row.header.showsRecordingPill
            model: row.viewModel.recordingPill
        }

        HelpTip {
            text: row.header.buttonTooltip
            onXChanged: Qt.callLater(row.notePlacement)

            QuillmarshNeutralIconButtonStyle {
                id: headerButton
                objectName: "headerRowButton"
                size: 34
                icon.name: row.header.buttonSymbol
                font.pixelSize: 13
                font.weight: Font.DemiBold
                enabled: row.header.buttonEnabled
                Accessible.name: row.header.buttonAccessibleName
                Accessible.description: row.header.buttonAccessibleHint
                onClicked: row.header.pressButton()
            }
        }
    }
}
