// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The regional file-recognition packs' card: the introduction, the three
// options and, with a pack chosen, its status, note and failure.
Item {
    id: card

    required property RegionalPackCardModel viewModel

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    // The packs may have been installed or removed while the card was away.
    Component.onCompleted: card.viewModel.refreshReadiness()

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: qsTr("An optional alternative for Russian, Kazakh, Kyrgyz and Uzbek files. Auto keeps the normal route; this pack is useful for comparison and Central Asian languages. It never replaces live dictation and never downloads in the background.")
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkTertiary
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: card.viewModel.options
                delegate: RegionalPackOptionRow {
                    Layout.fillWidth: true
                    onChosen: value => card.viewModel.select(value)
                }
            }
        }

        RowLayout {
            objectName: "packStatusRow"
            Layout.fillWidth: true
            visible: card.viewModel.showsStatus
            spacing: 8

            SymbolImage {
                systemName: card.viewModel.statusReady ? "checkmark.circle.fill" : "arrow.down.circle"
                color: card.viewModel.statusReady ? QuillmarshPalette.success : QuillmarshPalette.accent
            }
            Text {
                Layout.fillWidth: true
                text: card.viewModel.statusText
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: QuillmarshPalette.inkSecondary
            }
            Basic.BusyIndicator {
                visible: card.viewModel.busy
                running: visible
                implicitWidth: 18
                implicitHeight: 18
            }
            LiquidGhostButtonStyle {
                objectName: "packCancelButton"
                visible: card.viewModel.busy
                text: qsTr("Cancel")
                onClicked: card.viewModel.cancel()
            }
            LiquidGhostButtonStyle {
                objectName: "packInstallButton"
                visible: card.viewModel.canInstall
                text: qsTr("Install")
                onClicked: card.viewModel.install()
            }
        }

        Text {
            Layout.fillWidth: true
            visible: card.viewModel.showsStatus && text.length > 0
            text: card.viewModel.noteText
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkTertiary
        }
        Text {
            Layout.fillWidth: true
            visible: card.viewModel.showsStatus && text.length > 0
            text: card.viewModel.errorText
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: QuillmarshPalette.danger
        }
    }
}
