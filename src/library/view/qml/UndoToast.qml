// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Library
import Quillmarsh.Ui

// The bar over the window's bottom edge that offers to undo the library's
// last deletion while its countdown runs: what was deleted, where the files
// went, the countdown ring, "Undo" and a close button.
Item {
    id: toast

    required property UndoToastModel viewModel

    implicitWidth: Math.min(surface.implicitWidth, 640) + 80
    implicitHeight: surface.implicitHeight
    visible: viewModel.shown

    QuillmarshStatusSurfaceModifier {
        id: surface
        anchors.fill: parent
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        tone: QuillmarshStatusTone.Warning
        cornerRadius: 16
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12

        RowLayout {
            anchors.fill: parent
            spacing: 12

            QuillmarshNoticeIcon {
                systemName: "trash"
                tone: QuillmarshStatusTone.Warning
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Text {
                    objectName: "undoLabel"
                    text: toast.viewModel.label
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "undoMessage"
                    text: toast.viewModel.message
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }
            }
            Item { Layout.preferredWidth: 10 }
            CountdownRing {
                objectName: "undoCountdown"
                fraction: toast.viewModel.remainingFraction
                seconds: toast.viewModel.remainingSeconds
            }
            LiquidGoldButtonStyle {
                objectName: "undoButton"
                text: qsTr("Undo")
                onClicked: toast.viewModel.undo()
            }
            QuillmarshNeutralIconButtonStyle {
                objectName: "undoDismissButton"
                size: 34
                icon.name: "xmark"
                font.pixelSize: 10
                Accessible.name: qsTr("Dismiss")
                onClicked: toast.viewModel.dismiss()
            }
        }
    }
}
