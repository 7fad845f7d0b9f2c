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
                text: banner.viewModel.title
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
            text: banner.viewModel.openHelp
            LiquidGoldButtonStyle {
                objectName: "openReadyResultButton"
                text: banner.viewModel.openTitle
                onClicked: banner.viewModel.openReadyResult()
            }
        }
        HelpTip {
            text: banner.viewModel.dismissHelp
            QuillmarshNeutralIconButtonStyle {
                objectName: "dismissReadyResultButton"
                size: 28
                icon.name: "xmark"
                font.pixelSize: 10
                font.weight: Font.DemiBold
                Accessible.name: banner.viewModel.dismissHelp
                onClicked: banner.viewModel.dismissReadyResult()
            }
        }
    }
}
