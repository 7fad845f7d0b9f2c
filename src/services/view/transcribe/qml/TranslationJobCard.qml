// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// The translation job card: while a job runs, its chapters, time left,
// status line and Stop; afterwards the result of the last job with the
// actions that fit it. Everything comes from the view model.
QuillmarshStatusSurfaceModifier {
    id: card

    required property TranslationJobCardModel viewModel

    visible: viewModel.shown
    tone: viewModel.tone
    cornerRadius: 16
    padding: 12

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        // The running job.
        RowLayout {
            objectName: "runningCard"
            visible: card.viewModel.running
            Layout.fillWidth: true
            spacing: 12

            QuillmarshNoticeIcon {
                systemName: card.viewModel.symbol
                tone: card.viewModel.tone
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    Text {
                        text: card.viewModel.header
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.letterSpacing: 2
                        color: card.toneColor
                    }
                    Text {
                        objectName: "chapters"
                        visible: text !== ""
                        text: card.viewModel.chapterText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: QuillmarshPalette.ink
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "eta"
                        visible: text !== ""
                        text: card.viewModel.etaText
                        font.pixelSize: 10
                        font.weight: Font.Medium
                        color: card.toneColor
                    }
                }
                // The capsule bar: a track in the text colour at 8 %, filled in
                // the tone's colour up to the chapter fraction.
                Rectangle {
                    objectName: "progressTrack"
                    Layout.fillWidth: true
                    implicitHeight: 4
                    radius: 2
                    color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.08)

                    Rectangle {
                        objectName: "progressFill"
                        readonly property real fraction: card.viewModel.fraction > 0 ? Math.min(1, card.viewModel.fraction) : 0
                        width: parent.width * fraction
                        height: parent.height
                        radius: 2
                        color: card.toneColor
                        Behavior on width {
                            enabled: !Appearance.reduceMotion
                            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
                        }
                    }
                }
                Text {
                    objectName: "note"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: card.viewModel.noteText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
            }
            LiquidGhostButtonStyle {
                objectName: "stopButton"
                text: qsTr("Stop")
                icon.name: "stop.fill"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                onClicked: card.viewModel.stop()
            }
        }

        // The result of the last job.
        RowLayout {
            objectName: "resultCard"
            visible: !card.viewModel.running
            Layout.fillWidth: true
            spacing: 12

            QuillmarshNoticeIcon {
                Layout.alignment: Qt.AlignTop
                systemName: card.viewModel.symbol
                tone: card.viewModel.tone
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 5

                Text {
                    objectName: "header"
                    text: card.viewModel.header
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    font.letterSpacing: 2
                    color: card.toneColor
                }
                Text {
                    objectName: "failureTitle"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: card.viewModel.failureTitle
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Text {
                    objectName: "failureReason"
                    Layout.fillWidth: true
                    visible: card.viewModel.failureTitle !== ""
                    text: card.viewModel.failureReason
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
                Text {
                    objectName: "summary"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: card.viewModel.summaryText
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: QuillmarshPalette.ink
                }
                RowLayout {
                    objectName: "translationFailureDetail"
                    Layout.fillWidth: true
                    visible: card.viewModel.showsDetail
                    spacing: 8
                    Accessible.role: Accessible.StaticText
                    Accessible.name: [card.viewModel.detailSource, card.viewModel.detailTime].filter(part => part !== "").join(", ")

                    SymbolImage {
                        visible: card.viewModel.detailSource !== ""
                        systemName: "doc"
                        size: 10
                        color: QuillmarshPalette.inkTertiary
                    }
                    Text {
                        objectName: "detailSourceName"
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        visible: card.viewModel.detailSource !== ""
                        text: card.viewModel.detailSource
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: QuillmarshPalette.inkTertiary
                    }
                    SymbolImage {
                        visible: card.viewModel.detailTime !== ""
                        systemName: "clock"
                        size: 10
                        color: QuillmarshPalette.inkTertiary
                    }
                    Text {
                        visible: card.viewModel.detailTime !== ""
                        text: card.viewModel.detailTime
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: QuillmarshPalette.inkTertiary
                    }
                }
            }
            LiquidGoldButtonStyle {
                objectName: "retryButton"
                Layout.alignment: Qt.AlignTop
                visible: card.viewModel.retryShown
                enabled: card.viewModel.retryEnabled
                text: qsTr("Retry")
                icon.name: "arrow.clockwise"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                Basic.ToolTip.text: card.viewModel.retryTooltip
                Basic.ToolTip.visible: hovered
                onClicked: card.viewModel.retry()
            }
            LiquidGhostButtonStyle {
                objectName: "settingsButton"
                Layout.alignment: Qt.AlignTop
                visible: card.viewModel.settingsShown
                text: card.viewModel.settingsTitle
                icon.name: card.viewModel.settingsSymbol
                font.pixelSize: 12
                font.weight: Font.Medium
                onClicked: card.viewModel.openSettings()
            }
            LiquidGhostButtonStyle {
                objectName: "revealButton"
                Layout.alignment: Qt.AlignTop
                visible: !card.viewModel.settingsShown
                enabled: card.viewModel.revealEnabled
                text: qsTr("Show in the file manager")
                icon.name: "folder"
                font.pixelSize: 12
                font.weight: Font.Medium
                Basic.ToolTip.text: card.viewModel.revealTooltip
                Basic.ToolTip.visible: hovered
                onClicked: card.viewModel.revealOutputs()
            }
            QuillmarshNeutralIconButtonStyle {
                objectName: "actionsButton"
                Layout.alignment: Qt.AlignTop
                size: 30
                icon.name: "ellipsis.circle"
                Accessible.name: qsTr("Translation result actions")
                Basic.ToolTip.text: qsTr("Translation result actions")
                Basic.ToolTip.visible: hovered
                onClicked: actions.open()

                QuillmarshMenu {
                    id: actions
                    // Below the button, its right edge on the button's.
                    x: parent.width - width
                    y: parent.height + 4
                    QuillmarshMenuItem {
                        objectName: "deleteItem"
                        destructive: true
                        text: qsTr("Delete results")
                        enabled: card.viewModel.deleteEnabled
                        onTriggered: card.viewModel.deleteResults()
                    }
                    Basic.MenuSeparator {}
                    QuillmarshMenuItem {
                        objectName: "dismissItem"
                        text: qsTr("Dismiss this card")
                        enabled: card.viewModel.dismissEnabled
                        onTriggered: card.viewModel.dismiss()
                    }
                }
            }
        }
    }
}
