// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// The last transcription failed: what kind of failure it was, one sentence of
// advice, the source and time, the settings section that most likely fixes
// it, and Dismiss.
QuillmarshStatusSurfaceModifier {
    id: card

    required property TranscriptionCardModel viewModel
    // "What went wrong" opens the diagnostics report, where the build has it.
    property bool diagnosticsAvailable: false
    signal diagnosticsRequested()
    readonly property color dangerColor: QuillmarshPalette.toneColors[QuillmarshStatusTone.Danger]

    tone: QuillmarshStatusTone.Danger
    cornerRadius: 16
    padding: 12

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        QuillmarshNoticeIcon {
            Layout.alignment: Qt.AlignTop
            systemName: "exclamationmark.triangle.fill"
            tone: QuillmarshStatusTone.Danger
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 5
            Text {
                text: qsTr("LAST JOB FAILED")
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 2
                color: card.dangerColor
            }
            Text {
                objectName: "failureTitle"
                Layout.fillWidth: true
                text: card.viewModel.failureTitle
                wrapMode: Text.WordWrap
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                objectName: "failureReason"
                Layout.fillWidth: true
                text: card.viewModel.failureReason
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            FailureDetailRow {
                objectName: "failureDetail"
                Layout.fillWidth: true
                source: card.viewModel.detailSource
                time: card.viewModel.detailTime
            }
            QuillmarshCompactGhostButtonStyle {
                objectName: "diagnosticsButton"
                visible: card.diagnosticsAvailable
                text: qsTr("What went wrong")
                icon.name: "stethoscope"
                font.pixelSize: 11
                onClicked: card.diagnosticsRequested()
            }
        }
        LiquidGoldButtonStyle {
            objectName: "recoveryButton"
            visible: card.viewModel.recoveryShown
            Layout.alignment: Qt.AlignTop
            text: card.viewModel.recoveryTitle
            icon.name: card.viewModel.recoverySymbol
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: card.viewModel.recover()
        }
        QuillmarshNeutralIconButtonStyle {
            objectName: "dismissButton"
            Layout.alignment: Qt.AlignTop
            size: 34
            icon.name: "xmark"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            Accessible.name: qsTr("Dismiss this failure")
            Basic.ToolTip.text: qsTr("Dismiss this failure")
            Basic.ToolTip.visible: hovered
            onClicked: card.viewModel.dismissFailure()
        }
    }
}
