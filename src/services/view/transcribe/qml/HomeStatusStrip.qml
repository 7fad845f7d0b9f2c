// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// The home section's status strip, between its header row and the assistant:
// the accessibility notice, the running recording and the last translation's
// card, each only while it has something to say. With nothing to say the strip
// is hidden and takes no space.
Item {
    id: strip

    required property HomeStatusStripModel viewModel

    visible: viewModel.shown
    implicitHeight: viewModel.shown ? column.implicitHeight + 12 : 0
    implicitWidth: column.implicitWidth + 40

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 12
        spacing: 10

        QuillmarshStatusSurfaceModifier {
            id: notice
            objectName: "permissionNotice"
            visible: strip.viewModel.showsPermissionNotice
            tone: strip.viewModel.permissionTone
            cornerRadius: 16
            leftPadding: 14
            rightPadding: 14
            topPadding: 10
            bottomPadding: 10
            Layout.fillWidth: true
            Layout.minimumHeight: 64
            Layout.preferredHeight: Math.min(76, Math.max(68, implicitHeight))
            Accessible.role: Accessible.Grouping

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                QuillmarshNoticeIcon {
                    systemName: strip.viewModel.permissionIcon
                    tone: strip.viewModel.permissionTone
                }
                ColumnLayout {
                    spacing: 3
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    Accessible.role: Accessible.StaticText
                    Accessible.name: strip.viewModel.permissionTitle + ". " + strip.viewModel.permissionSubtitle

                    Text {
                        objectName: "permissionTitle"
                        text: strip.viewModel.permissionTitle
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                    Text {
                        text: strip.viewModel.permissionSubtitle
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                }
                LiquidGoldButtonStyle {
                    objectName: "restartButton"
                    visible: strip.viewModel.permissionGranted
                    text: qsTr("Restart Quillmarsh")
                    Accessible.description: qsTr("Restart Quillmarsh to use the permission the system has already granted")
                    onClicked: strip.viewModel.restart()
                }
                LiquidGoldButtonStyle {
                    objectName: "openAccessibilitySettingsButton"
                    visible: !strip.viewModel.permissionGranted
                    text: qsTr("Open Settings")
                    Accessible.description: qsTr("Open Accessibility settings so Quillmarsh can use global hotkeys")
                    onClicked: strip.viewModel.openAccessibilitySettings()
                }
            }
        }

        SystemAudioRecordingCard {
            objectName: "recordingCard"
            visible: strip.viewModel.showsRecording
            viewModel: strip.viewModel.recordingCard
            Layout.fillWidth: true
        }

        QuillmarshStatusSurfaceModifier {
            id: translation
            objectName: "translationCard"
            visible: strip.viewModel.showsTranslation
            tone: strip.viewModel.translationTone
            cornerRadius: 16
            padding: 12
            Layout.fillWidth: true

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 12

                QuillmarshNoticeIcon {
                    systemName: strip.viewModel.translationIcon
                    tone: strip.viewModel.translationTone
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10

                    Text {
                        objectName: "translationTitle"
                        text: strip.viewModel.translationTitle
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.letterSpacing: 2
                        color: QuillmarshPalette.toneColors[strip.viewModel.translationTone]
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "translationSummary"
                        text: strip.viewModel.translationSummary
                        font.pixelSize: 12
                        color: QuillmarshPalette.ink
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
                LiquidGoldButtonStyle {
                    objectName: "runAgainButton"
                    visible: strip.viewModel.showsRunAgain
                    text: qsTr("Run again")
                    icon.name: "arrow.clockwise"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    Basic.ToolTip.text: strip.viewModel.runAgainTooltip
                    Basic.ToolTip.visible: hovered
                    Basic.ToolTip.delay: 600
                    onClicked: strip.viewModel.runTranslationAgain()
                }
                // A disabled button gets no hover, so its place carries the tooltip.
                Item {
                    implicitWidth: reveal.implicitWidth
                    implicitHeight: reveal.implicitHeight
                    Basic.ToolTip.text: strip.viewModel.revealTooltip
                    Basic.ToolTip.visible: revealHover.hovered
                    Basic.ToolTip.delay: 600
                    HoverHandler { id: revealHover }

                    LiquidGhostButtonStyle {
                        id: reveal
                        objectName: "revealButton"
                        anchors.fill: parent
                        enabled: strip.viewModel.canReveal
                        text: qsTr("Show in the file manager")
                        icon.name: "folder"
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        onClicked: strip.viewModel.revealTranslationOutputs()
                    }
                }
                QuillmarshNeutralIconButtonStyle {
                    objectName: "dismissTranslationButton"
                    size: 30
                    icon.name: "xmark"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    Accessible.name: qsTr("Dismiss")
                    onClicked: strip.viewModel.dismissTranslationResult()
                }
            }
        }
    }
}
