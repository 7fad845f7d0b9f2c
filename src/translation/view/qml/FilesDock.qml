// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// The run bar of files mode: the running job or the last result, the three
// readiness items, the hint, the summary and destination and Translate.
ColumnLayout {
    id: dock

    required property FilesDockModel model
    // Where the Translate button sits is written through the workspace.
    required property TranslateViewModel sink

    // On a short window the readiness items, which repeat what the form
    // above shows, give their room to the form; the hint still says what is
    // missing.
    property bool compact: false

    spacing: 10

    // --- the running job ---
    QuillmarshStatusSurfaceModifier {
        objectName: "runningCard"
        Layout.fillWidth: true
        visible: dock.model.showRunningCard
        tone: QuillmarshStatusTone.Information
        cornerRadius: 14
        padding: 10
        RowLayout {
            width: parent.width
            spacing: 10
            Basic.ProgressBar {
                objectName: "runProgress"
                implicitWidth: 140
                from: 0
                to: 1
                value: dock.model.progress
            }
            Text {
                Layout.fillWidth: true
                text: dock.model.runningStatus
                font.pixelSize: 11
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
            }
            LiquidGhostButtonStyle {
                objectName: "stopRunButton"
                text: qsTr("Stop")
                onClicked: dock.model.stopRun()
            }
        }
    }

    // --- the last result ---
    QuillmarshStatusSurfaceModifier {
        objectName: "resultCard"
        Layout.fillWidth: true
        visible: dock.model.showResultCard
        tone: dock.model.resultTone
        cornerRadius: 14
        padding: 10
        RowLayout {
            width: parent.width
            spacing: 10
            QuillmarshNoticeIcon { systemName: dock.model.resultSymbol; tone: dock.model.resultTone }
            Text {
                objectName: "resultMessage"
                Layout.fillWidth: true
                text: dock.model.resultMessage
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: QuillmarshPalette.ink
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            LiquidGoldButtonStyle {
                visible: dock.model.showRetry
                text: qsTr("Run again")
                icon.name: "arrow.clockwise"
                ToolTip.text: qsTr("Try the translation again")
                ToolTip.visible: hovered
                onClicked: dock.model.runAgain()
            }
            LiquidGoldButtonStyle {
                visible: dock.model.showResume
                text: qsTr("Run again")
                icon.name: "arrow.clockwise"
                ToolTip.text: dock.model.resumeHelp
                ToolTip.visible: hovered
                onClicked: dock.model.runAgain()
            }
            LiquidGhostButtonStyle {
                objectName: "revealButton"
                text: qsTr("Show in the file manager")
                icon.name: "folder"
                enabled: dock.model.revealEnabled
                ToolTip.text: dock.model.revealHelp
                ToolTip.visible: hovered
                onClicked: dock.model.reveal()
            }
            QuillmarshNeutralIconButtonStyle {
                size: 34
                icon.name: "xmark"
                Accessible.name: qsTr("Hide this message")
                ToolTip.text: qsTr("Hide this message")
                ToolTip.visible: hovered
                onClicked: dock.model.hideResult()
            }
        }
    }

    // --- readiness ---
    RowLayout {
        objectName: "readinessRow"
        visible: !dock.compact
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: [
                { title: qsTr("Files or folder"), ready: dock.model.filesReady, detail: dock.model.filesDetail },
                { title: qsTr("Output languages"), ready: dock.model.targetsReady, detail: dock.model.targetsDetail },
                { title: qsTr("Local AI"), ready: dock.model.modelReady, detail: dock.model.modelDetail }
            ]
            delegate: Rectangle {
                id: item
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: itemRow.implicitHeight + 16
                radius: 12
                color: modelData.ready ? Qt.rgba(QuillmarshPalette.success.r, QuillmarshPalette.success.g, QuillmarshPalette.success.b, 0.05)
                                       : "transparent"
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.title
                Accessible.description: modelData.ready ? qsTr("Ready") : modelData.detail
                RowLayout {
                    id: itemRow
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    spacing: 8
                    SymbolImage {
                        systemName: item.modelData.ready ? "checkmark.circle.fill" : "circle"
                        size: 13
                        color: item.modelData.ready ? QuillmarshPalette.success : QuillmarshPalette.inkTertiary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text { text: item.modelData.title; textFormat: Text.PlainText; font.pixelSize: 11; font.weight: Font.DemiBold; color: QuillmarshPalette.ink; elide: Text.ElideRight; Layout.fillWidth: true }
                        Text { text: item.modelData.detail; textFormat: Text.PlainText; font.pixelSize: 10; color: QuillmarshPalette.inkTertiary; elide: Text.ElideRight; Layout.fillWidth: true }
                    }
                }
            }
        }
    }

    // --- the hint ---
    RowLayout {
        objectName: "filesHint"
        Layout.fillWidth: true
        visible: !dock.model.canStartFiles
        spacing: 7
        SymbolImage { systemName: "info.circle.fill"; size: 12; color: QuillmarshPalette.gold }
        Text {
            objectName: "filesHintText"
            Layout.fillWidth: true
            text: dock.model.filesHint
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
    }

    // --- the action bar ---
    RowLayout {
        Layout.fillWidth: true
        spacing: 16
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "filesSummary"
                Layout.fillWidth: true
                text: dock.model.filesSummary
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
            }
            Text {
                objectName: "destinationLine"
                Layout.fillWidth: true
                text: dock.model.destinationLine
                font.pixelSize: 10
                color: QuillmarshPalette.inkTertiary
                elide: Text.ElideRight
            }
            QuillmarshCompactGhostButtonStyle {
                visible: dock.model.showLogButton
                text: qsTr("Show translation log")
                icon.name: "doc.text.magnifyingglass"
                onClicked: dock.model.openTranslationLog()
            }
            QuillmarshCompactGhostButtonStyle {
                id: reviewButton
                objectName: "reviewTranslationButton"
                PlacementNote { target: reviewButton; part: "review button"; sink: dock.sink }
                visible: dock.model.showReviewButton
                text: qsTr("Review translation…")
                icon.name: "rectangle.split.2x1"
                onClicked: dock.sink.showReview()
            }
        }
        LiquidGoldButtonStyle {
            id: translateFilesButton
            objectName: "translateFilesButton"
            PlacementNote { target: translateFilesButton; part: "translate files button"; sink: dock.sink }
            text: dock.model.translateButtonTitle
            enabled: dock.model.canStartFiles
            ToolTip.text: dock.model.filesHint
            ToolTip.visible: hovered
            onClicked: dock.model.startFilesRun()
        }
    }
}
