// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Onboarding

// The card's footer: on the package step the install controls (or, while
// installing, the progress row), then the navigation row with the cancel
// button of a running install, Back, and Continue or Done.
QuillmarshFunctionalGlassModifier {
    id: footer

    required property OnboardingModel flow
    readonly property PackageStepModel packageModel: flow.packageStep

    cornerRadius: 16
    tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.04)
    padding: 12

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            objectName: "progressRow"
            Layout.fillWidth: true
            visible: footer.flow.showsPackageControls && footer.flow.isInstalling
            spacing: 10
            Accessible.role: Accessible.ProgressBar
            Accessible.name: footer.packageModel.statusTitle
            Accessible.description: footer.packageModel.progressAccessibleValue
            Basic.ProgressBar {
                Layout.fillWidth: true
                visible: footer.packageModel.showsPercentage
                value: footer.packageModel.progressFraction
                palette.dark: QuillmarshPalette.accent
                palette.midlight: QuillmarshPalette.hairline
            }
            Text {
                visible: footer.packageModel.showsPercentage
                Layout.minimumWidth: 38
                horizontalAlignment: Text.AlignRight
                text: footer.packageModel.percentText
                font.pixelSize: 11
                color: QuillmarshPalette.accent
            }
            Basic.BusyIndicator {
                visible: !footer.packageModel.showsPercentage
                running: visible
                implicitWidth: 18
                implicitHeight: 18
            }
            Text {
                visible: !footer.packageModel.showsPercentage
                Layout.fillWidth: true
                text: footer.packageModel.statusTitle
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
        }

        Flow {
            objectName: "installControls"
            Layout.fillWidth: true
            layoutDirection: Qt.RightToLeft
            visible: footer.flow.showsPackageControls && !footer.flow.isInstalling
            spacing: 10
            LiquidGoldButtonStyle {
                objectName: "mainButton"
                text: footer.packageModel.mainTitle
                enabled: footer.packageModel.mainEnabled
                onClicked: footer.packageModel.startInstall()
            }
            LiquidGhostButtonStyle {
                objectName: "keepButton"
                visible: footer.packageModel.showsKeep
                enabled: footer.packageModel.keepEnabled
                text: qsTr("Keep my current models")
                Basic.ToolTip.text: qsTr("Keep the speech, language and voice models already installed on this computer")
                Basic.ToolTip.visible: hovered
                onClicked: footer.packageModel.keepCurrentModels()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            QuillmarshDestructiveButtonStyle {
                objectName: "cancelButton"
                visible: footer.flow.isInstalling
                text: footer.flow.cancelTitle
                onClicked: footer.flow.cancelInstall()
            }
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "backButton"
                visible: footer.flow.showsBack
                enabled: !footer.flow.isInstalling
                text: qsTr("Back")
                onClicked: footer.flow.back()
            }
            LiquidGoldButtonStyle {
                objectName: "continueButton"
                visible: footer.flow.showsContinue
                enabled: !footer.flow.isInstalling
                text: qsTr("Continue")
                onClicked: footer.flow.next()
            }
            LiquidGoldButtonStyle {
                objectName: "doneButton"
                visible: footer.flow.showsDone
                text: qsTr("Done")
                onClicked: footer.flow.finish()
            }
        }
    }
}
