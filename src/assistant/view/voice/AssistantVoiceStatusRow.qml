// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Assistant

// The line under the composer while the microphone records, transcribes or
// has failed: the step or the failure on the leading side, and that the
// recording stays on this computer on the trailing side. Red after a failure.
Item {
    id: statusRow
    objectName: "voiceStatusRow"

    required property AssistantComposerVoiceModel voiceModel
    readonly property color tint: voiceModel.failed ? QuillmarshPalette.danger : QuillmarshPalette.inkTertiary

    visible: voiceModel.showsStatusRow
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: voiceModel.statusText

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Text {
            objectName: "voiceStatusText"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: statusRow.voiceModel.statusText
            // The design's 10.5 points; a pixel size is whole.
            font.pixelSize: 11
            color: statusRow.tint
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        // At least 12 points before the label; the text's own width leaves the rest.
        Item { Layout.minimumWidth: 12; Layout.preferredWidth: 12 }
        Row {
            spacing: 4
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                systemName: "lock.fill"
                size: 10.5
                color: statusRow.tint
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Local history")
                font.pixelSize: 11
                color: statusRow.tint
                maximumLineCount: 1
            }
        }
    }
}
