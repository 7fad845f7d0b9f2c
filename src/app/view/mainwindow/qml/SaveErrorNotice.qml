// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The notice of a transcript the library could not save: the library's own
// message and a button that dismisses it.
Item {
    id: notice

    required property DetailColumnModel viewModel

    implicitHeight: surface.implicitHeight + 12

    QuillmarshStatusSurfaceModifier {
        id: surface
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        tone: QuillmarshStatusTone.Danger
        cornerRadius: 16
        padding: 12

        RowLayout {
            anchors.fill: parent
            spacing: 10

            QuillmarshNoticeIcon {
                systemName: "exclamationmark.triangle.fill"
                tone: QuillmarshStatusTone.Danger
                Layout.alignment: Qt.AlignTop
            }
            Text {
                objectName: "saveErrorMessage"
                text: notice.viewModel.saveErrorMessage
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: QuillmarshPalette.ink
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
            }
            QuillmarshNeutralIconButtonStyle {
                objectName: "dismissSaveErrorButton"
                size: 30
                icon.name: "xmark"
                Accessible.name: qsTr("Dismiss")
                Layout.alignment: Qt.AlignTop
                onClicked: notice.viewModel.dismissSaveError()
            }
        }
    }
}
