// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// Which local capabilities prepare, wait, work, are paused or need memory:
// a header, one row per capability with its phase in the card's tone, and a
// footnote saying what the user can do about a pause or a shortage.
QuillmarshStatusSurfaceModifier {
    id: card

    required property LocalWorkCardModel viewModel
    readonly property color toneColor: QuillmarshPalette.toneColors[viewModel.tone]

    tone: viewModel.tone
    cornerRadius: 16
    padding: 14

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            QuillmarshNoticeIcon {
                objectName: "localWorkIcon"
                systemName: card.viewModel.symbol
                tone: card.viewModel.tone
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Local work")
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
            }
        }

        Repeater {
            model: card.viewModel.rows
            delegate: RowLayout {
                id: row
                required property string label
                required property string phase
                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: row.label + ", " + row.phase

                Text {
                    text: row.label
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: QuillmarshPalette.inkSecondary
                    Accessible.ignored: true
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "phaseLabel"
                    text: row.phase
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: card.toneColor
                    Accessible.ignored: true
                }
            }
        }

        Text {
            objectName: "localWorkFootnote"
            Layout.fillWidth: true
            visible: card.viewModel.footnote !== ""
            text: card.viewModel.footnote
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
}
