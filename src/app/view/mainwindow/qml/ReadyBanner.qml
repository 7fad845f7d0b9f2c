// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Services
import Quillmarsh.Ui

// The banner that announces a saved transcript: its name, a button that opens
// it in the library and one that dismisses the banner. The window places it.
QuillmarshStatusSurfaceModifier {
    id: banner

    required property ReadyBannerModel viewModel

    tone: QuillmarshStatusTone.Success
    cornerRadius: 16
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12

    RowLayout {
        anchors.fill: parent
        spacing: 12

        QuillmarshNoticeIcon {
            systemName: "checkmark.circle.fill"
            tone: QuillmarshStatusTone.Success
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Text {
                objectName: "bannerTitle"
                text: qsTr("Transcript ready")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Text {
                objectName: "bannerMessage"
                text: banner.viewModel.message
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: QuillmarshPalette.inkSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }
        Item {
            Layout.minimumWidth: 10
        }
        HelpTip {
            text: qsTr("Open this transcript in the Library")
            LiquidGoldButtonStyle {
                objectName: "openReadyResultButton"
                text: qsTr("Open")
                onClicked: banner.viewModel.openReadyResult()
            }
        }
        HelpTip {
            text: qsTr("Dismiss \u2014 the transcript stays in the Library")
            QuillmarshNeutralIconButtonStyle {
                objectName: "dismissReadyResultButton"
                size: 28
                icon.name: "xmark"
                font.pixelSize: 10
                font.weight: Font.DemiBold
                Accessible.name: qsTr("Dismiss \u2014 the transcript stays in the Library")
                onClicked: banner.viewModel.dismissReadyResult()
            }
        }
    }
}
