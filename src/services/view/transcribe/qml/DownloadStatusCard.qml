// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// The look the link and video download cards share: the icon, a column with
// the header, the status line and an indeterminate bar, then Cancel. The
// cards fill it from their view models.
QuillmarshStatusSurfaceModifier {
    id: card

    property string symbol
    property string header
    property string status
    // The status line in the danger colour rather than the secondary one.
    property bool statusIsDanger: false
    property bool cancelShown: false
    property string cancelTitle

    signal cancelClicked()

    cornerRadius: 16
    padding: 12

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        QuillmarshNoticeIcon {
            systemName: card.symbol
            tone: card.tone
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Text {
                objectName: "header"
                text: card.header
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 2
                color: card.toneColor
            }
            Text {
                objectName: "status"
                Layout.fillWidth: true
                text: card.status
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
                color: card.statusIsDanger ? QuillmarshPalette.danger : QuillmarshPalette.inkSecondary
            }
            GoldProgressBar {
                Layout.fillWidth: true
                implicitHeight: 2
            }
        }
        LiquidGhostButtonStyle {
            objectName: "cancelButton"
            visible: card.cancelShown
            text: card.cancelTitle
            icon.name: "stop.circle.fill"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: card.cancelClicked()
        }
    }
}
