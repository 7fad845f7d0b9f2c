// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The "This computer" section's content: the notice, the introduction and the
// recommended package with its buttons and progress strip (or, before a scan,
// the checking row or the failure card).
ColumnLayout {
    id: banner

    required property SetupBannerModel viewModel

    spacing: 10

    QuillmarshStatusSurfaceModifier {
        objectName: "unsupportedNotice"
        visible: banner.viewModel.notice !== ""
        tone: QuillmarshStatusTone.Danger
        cornerRadius: 14
        padding: 10
        Layout.fillWidth: true

        RowLayout {
            width: parent.width
            spacing: 10

            QuillmarshNoticeIcon {
                systemName: "exclamationmark.triangle.fill"
                tone: QuillmarshStatusTone.Danger
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Text {
                    text: banner.viewModel.notice
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                // The notice above already says what still works here; this
                // line adds only what does not.
                Text {
                    text: qsTr("The assistant, summaries and document translation are not available here yet.")
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }
    Text {
        objectName: "introduction"
        text: banner.viewModel.introduction
        font.pixelSize: 12
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
    }

    // --- before a plan: checking, or the failure card ---
    RowLayout {
        objectName: "checkingRow"
        visible: banner.viewModel.form === SetupBannerModel.Checking
        spacing: 8
        Layout.leftMargin: 8

        Basic.BusyIndicator {
            running: parent.visible
            implicitWidth: 18
            implicitHeight: 18
        }
        Text {
            text: qsTr("Checking this computer…")
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
    QuillmarshStatusSurfaceModifier {
        objectName: "failureCard"
        visible: banner.viewModel.form === SetupBannerModel.Failure
        tone: QuillmarshStatusTone.Danger
        cornerRadius: 14
        padding: 10
        Layout.fillWidth: true

        RowLayout {
            width: parent.width
            spacing: 10

            QuillmarshNoticeIcon {
                systemName: "exclamationmark.triangle.fill"
                tone: QuillmarshStatusTone.Danger
            }
            Text {
                text: banner.viewModel.failureText
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            LiquidGhostButtonStyle {
                text: qsTr("Rescan")
                enabled: banner.viewModel.canRescan
                onClicked: banner.viewModel.rescan()
            }
        }
    }

    // --- the recommended package ---
    ColumnLayout {
        objectName: "packageCard"
        visible: banner.viewModel.form === SetupBannerModel.Package
        spacing: 12
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            SymbolImage {
                systemName: "cpu"
                size: 14
                color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.9)
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true

                Text {
                    objectName: "packageTitle"
                    text: banner.viewModel.packageTitle
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "packageDetail"
                    text: banner.viewModel.packageDetail
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    opacity: 0.85
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
        RowLayout {
            spacing: 8

            LiquidGhostButtonStyle {
                objectName: "rescanButton"
                text: qsTr("Rescan")
                enabled: banner.viewModel.canRescan
                onClicked: banner.viewModel.rescan()
            }
            LiquidGhostButtonStyle {
                objectName: "cancelButton"
                visible: banner.viewModel.showsCancel
                text: qsTr("Cancel download")
                onClicked: banner.viewModel.cancelInstall()
            }
            LiquidGoldButtonStyle {
                objectName: "mainButton"
                visible: banner.viewModel.showsMainButton
                text: banner.viewModel.mainButtonTitle
                onClicked: banner.viewModel.install()
            }
        }
    }
    QuillmarshStatusSurfaceModifier {
        objectName: "statusStrip"
        visible: banner.viewModel.showsStrip
        tone: banner.viewModel.statusTone
        cornerRadius: 14
        padding: 10
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8

        RowLayout {
            width: parent.width
            spacing: 8

            Basic.ProgressBar {
                objectName: "progressBar"
                visible: banner.viewModel.showsProgress
                from: 0
                to: 1
                value: banner.viewModel.progressFraction
                palette.dark: QuillmarshPalette.accent
                Layout.preferredWidth: 110
            }
            Text {
                objectName: "percent"
                visible: banner.viewModel.showsProgress
                text: banner.viewModel.percentText
                font.pixelSize: 11
                color: QuillmarshPalette.accent
            }
            SymbolImage {
                visible: banner.viewModel.failed
                systemName: "exclamationmark.triangle.fill"
                size: 12
                color: QuillmarshPalette.danger
            }
            Text {
                objectName: "statusText"
                text: banner.viewModel.statusText
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
