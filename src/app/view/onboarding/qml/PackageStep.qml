// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Onboarding

// Step 3 of 3: what this computer has, what the package downloads and whether
// it fits, the package's contents and the state of the setup.
ColumnLayout {
    id: step

    required property OnboardingModel flow
    readonly property PackageStepModel viewModel: flow.packageStep
    readonly property PackageContentsModel contents: viewModel.contents

    spacing: 16

    // The item the step area must scroll to: the status card when an install
    // fails, since its message and actions would otherwise sit below the fold.
    signal revealRequested(Item target)

    property string shownStatus: viewModel.status
    onShownStatusChanged: if (shownStatus === "failed") revealRequested(statusCard)
    // The failure block grows the card after the status changed: shown
    // whole once it has its height.
    Connections {
        target: statusCard
        function onHeightChanged() {
            if (step.shownStatus === "failed")
                step.revealRequested(statusCard)
        }
    }

    StepHeadingRow {
        Layout.fillWidth: true
        flow: step.flow
        index: 2
        title: qsTr("Optimized for this computer")
        tile: Rectangle {
            radius: 12
            color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.10)
            Accessible.ignored: true
            SymbolImage {
                anchors.centerIn: parent
                systemName: "cpu.fill"
                size: 17
                color: QuillmarshPalette.accent
            }
        }
    }

    Text {
        Layout.fillWidth: true
        text: qsTr("Quillmarsh checks the processor, memory and free disk space. It never scans your documents. You approve the package before anything downloads.")
        font.pixelSize: 13
        lineHeight: 1.2
        wrapMode: Text.WordWrap
        color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.9)
    }

    RowLayout {
        Layout.fillWidth: true
        visible: step.viewModel.hasSummary
        spacing: 10
        Repeater {
            model: 3
            delegate: QuillmarshContentSurfaceModifier {
                id: tile
                required property int index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                cornerRadius: 12
                padding: 12
                contentItem: ColumnLayout {
                    spacing: 3
                    Text {
                        text: step.viewModel.tileLabels[tile.index]
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1
                        color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                                       QuillmarshPalette.inkSecondary.b, 0.75)
                    }
                    Text {
                        Layout.fillWidth: true
                        text: step.viewModel.tileValues[tile.index]
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        color: QuillmarshPalette.ink
                    }
                }
            }
        }
    }

    QuillmarshStatusSurfaceModifier {
        objectName: "downloadCard"
        Layout.fillWidth: true
        visible: step.viewModel.hasSummary
        tone: step.viewModel.isShort ? QuillmarshStatusTone.Danger : QuillmarshStatusTone.Information
        cornerRadius: 16
        padding: 12
        contentItem: ColumnLayout {
            spacing: 8
            RowLayout {
                spacing: 8
                SymbolImage {
                    systemName: step.viewModel.isShort ? "exclamationmark.triangle.fill" : "arrow.down.circle"
                    color: step.viewModel.isShort ? QuillmarshPalette.danger : QuillmarshPalette.accent
                }
                Text {
                    Layout.fillWidth: true
                    text: step.viewModel.downloadText
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                    color: step.viewModel.isShort ? QuillmarshPalette.danger : QuillmarshPalette.inkSecondary
                }
            }
            RowLayout {
                visible: step.viewModel.isShort
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: step.viewModel.shortageText
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                    color: QuillmarshPalette.danger
                }
                LiquidGhostButtonStyle {
                    text: qsTr("Check this computer again")
                    enabled: step.viewModel.recheckEnabled
                    onClicked: step.viewModel.checkAgain()
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: step.viewModel.hasSummary
        spacing: 8
        Repeater {
            model: step.contents
            delegate: PackageRow {
                Layout.fillWidth: true
                contents: step.contents
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            visible: step.contents.noVoiceNotice !== ""
            spacing: 10
            SymbolImage {
                Layout.alignment: Qt.AlignTop
                systemName: "speaker.slash"
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                objectName: "noVoiceNotice"
                Layout.fillWidth: true
                text: step.contents.noVoiceNotice
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: QuillmarshPalette.inkSecondary
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            visible: step.contents.studioVoiceNote !== ""
            spacing: 10
            SymbolImage { systemName: "info.circle"; color: QuillmarshPalette.accent }
            Text {
                Layout.fillWidth: true
                text: step.contents.studioVoiceNote
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: QuillmarshPalette.inkSecondary
            }
        }
        QuillmarshContentSurfaceModifier {
            Layout.fillWidth: true
            visible: step.contents.showsLicenceNotice
            cornerRadius: 16
            padding: 12
            contentItem: RowLayout {
                spacing: 10
                SymbolImage {
                    systemName: step.contents.licenceAccepted ? "checkmark.seal.fill" : "doc.text"
                    color: step.contents.licenceAccepted ? QuillmarshPalette.success : QuillmarshPalette.accent
                }
                Text {
                    Layout.fillWidth: true
                    text: step.contents.licenceText
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                    color: QuillmarshPalette.inkSecondary
                }
                LiquidGhostButtonStyle {
                    visible: !step.contents.licenceAccepted
                    text: step.contents.licenceButtonTitle
                    onClicked: step.flow.showVoiceTerms()
                }
            }
        }
    }

    QuillmarshStatusSurfaceModifier {
        id: statusCard
        objectName: "statusCard"
        Layout.fillWidth: true
        tone: step.viewModel.status === "installed" ? QuillmarshStatusTone.Success
            : step.viewModel.status === "failed" ? QuillmarshStatusTone.Danger
            : QuillmarshStatusTone.Information
        cornerRadius: 16
        padding: 16
        contentItem: RowLayout {
            spacing: 12
            Basic.BusyIndicator {
                visible: step.viewModel.status === "scanning" || step.viewModel.status === "installing"
                running: visible
                implicitWidth: 20
                implicitHeight: 20
                palette.dark: QuillmarshPalette.accent
            }
            SymbolImage {
                visible: !(step.viewModel.status === "scanning" || step.viewModel.status === "installing")
                size: 18
                systemName: step.viewModel.status === "installed" ? "checkmark.circle.fill"
                          : step.viewModel.status === "failed" ? "exclamationmark.triangle.fill"
                          : "arrow.down.circle"
                color: step.viewModel.status === "installed" ? QuillmarshPalette.success
                     : step.viewModel.status === "failed" ? QuillmarshPalette.danger
                     : QuillmarshPalette.inkSecondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                RowLayout {
                    visible: step.viewModel.statusTitle !== ""
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: step.viewModel.statusTitle
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                    Text {
                        visible: step.viewModel.status === "installing" && step.viewModel.showsPercentage
                        text: step.viewModel.percentText
                        font.pixelSize: 11
                        color: QuillmarshPalette.accent
                    }
                }
                Basic.ProgressBar {
                    Layout.fillWidth: true
                    visible: step.viewModel.status === "installing" && step.viewModel.showsPercentage
                    value: step.viewModel.progressFraction
                    palette.dark: QuillmarshPalette.accent
                    palette.midlight: QuillmarshPalette.hairline
                }
                Text {
                    objectName: "statusText"
                    Layout.fillWidth: true
                    text: step.viewModel.statusText
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: step.viewModel.status === "failed" ? QuillmarshPalette.ink : QuillmarshPalette.inkSecondary
                }
                RowLayout {
                    visible: step.viewModel.status === "failed"
                    spacing: 8
                    LiquidGoldButtonStyle {
                        objectName: "tryAgainButton"
                        visible: step.viewModel.showsTryAgain
                        text: qsTr("Try again")
                        onClicked: step.viewModel.tryAgain()
                    }
                    LiquidGhostButtonStyle {
                        visible: step.viewModel.showsContactSupport
                        text: qsTr("Contact support")
                        onClicked: step.viewModel.contactSupport()
                    }
                    LiquidGhostButtonStyle {
                        objectName: "diagnosticsButton"
                        visible: step.viewModel.showsDiagnostics
                        text: qsTr("What went wrong?")
                        Basic.ToolTip.text: qsTr("Shows exactly what failed and lets you send it to us.")
                        Basic.ToolTip.visible: hovered
                        Accessible.description: qsTr("Shows exactly what failed and lets you send it to us.")
                        onClicked: step.viewModel.showDiagnostics()
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: step.viewModel.partialDownloadNotice !== ""
        spacing: 8
        SymbolImage {
            Layout.alignment: Qt.AlignTop
            systemName: "arrow.clockwise.circle"
            color: QuillmarshPalette.accent
        }
        Text {
            Layout.fillWidth: true
            text: step.viewModel.partialDownloadNotice
            font.pixelSize: 11
            wrapMode: Text.WordWrap
            color: QuillmarshPalette.inkSecondary
        }
    }

    Text {
        Layout.fillWidth: true
        visible: step.viewModel.footnote !== ""
        text: step.viewModel.footnote
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                       QuillmarshPalette.inkSecondary.b, 0.85)
    }
}
