// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe

// The followed channels and playlists: a header with the checking spinner, the
// store's last error, and one row per subscription with "Check for new" and
// unsubscribe. With nothing to show it is only an explanatory text.
ColumnLayout {
    id: section

    required property SubscribedChannelsModel viewModel

    spacing: 8

    Text {
        objectName: "emptyText"
        Layout.fillWidth: true
        visible: section.viewModel.showsEmptyState
        text: qsTr("No subscriptions yet — paste a channel or playlist link on Transcribe and confirm the batch; the channel then appears here and «Check for new» picks up new episodes (or ask the assistant to check).")
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: QuillmarshPalette.inkSecondary
    }

    RowLayout {
        objectName: "header"
        visible: !section.viewModel.showsEmptyState
        spacing: 6
        Layout.fillWidth: true

        Text {
            text: qsTr("SUBSCRIBED CHANNELS")
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 1.2
            color: QuillmarshPalette.inkSecondary
            opacity: 0.8
        }
        SymbolImage {
            objectName: "spinner"
            visible: section.viewModel.isChecking
            systemName: "arrow.triangle.2.circlepath"
            size: 11
            color: QuillmarshPalette.accent
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1200
                loops: Animation.Infinite
                running: section.viewModel.isChecking && !Appearance.reduceMotion
            }
        }
        Item { Layout.fillWidth: true }
    }

    QuillmarshStatusSurfaceModifier {
        objectName: "errorBanner"
        Layout.fillWidth: true
        visible: !section.viewModel.showsEmptyState && section.viewModel.errorText !== ""
        tone: QuillmarshStatusTone.Danger
        cornerRadius: 14
        padding: 10

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 10
            QuillmarshNoticeIcon {
                systemName: "exclamationmark.triangle.fill"
                tone: QuillmarshStatusTone.Danger
            }
            Text {
                Layout.fillWidth: true
                text: section.viewModel.errorText
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 11
                color: QuillmarshPalette.ink
            }
        }
    }

    Repeater {
        objectName: "rows"
        model: section.viewModel.rows

        delegate: QuillmarshContentSurfaceModifier {
            id: row

            required property string subscriptionId
            required property string title
            required property string status

            Layout.fillWidth: true
            cornerRadius: 12
            leftPadding: 14
            rightPadding: 14
            topPadding: 9
            bottomPadding: 9

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 10

                SymbolImage {
                    systemName: "bell.badge.fill"
                    size: 13
                    color: QuillmarshPalette.accent
                    Layout.preferredWidth: 18
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 1
                    Text {
                        Layout.fillWidth: true
                        text: row.title
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: QuillmarshPalette.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "status"
                        Layout.fillWidth: true
                        text: row.status
                        font.pixelSize: 10
                        color: QuillmarshPalette.inkSecondary
                        opacity: 0.7
                        elide: Text.ElideRight
                    }
                }
                Item { Layout.minimumWidth: 8 }
                HelpTip {
                    text: qsTr("Look for new episodes and transcribe only those")
                    LiquidGhostButtonStyle {
                        objectName: "checkButton"
                        enabled: section.viewModel.canCheck
                        text: qsTr("Check for new")
                        icon.name: "arrow.triangle.2.circlepath"
                        Accessible.description: qsTr("Look for new episodes and transcribe only those")
                        onClicked: section.viewModel.checkForNew(row.subscriptionId)
                    }
                }
                HelpTip {
                    text: qsTr("Unsubscribe")
                    QuillmarshDestructiveIconButtonStyle {
                        objectName: "unsubscribeButton"
                        size: 42
                        icon.name: "trash"
                        font.pixelSize: 11
                        Accessible.name: qsTr("Unsubscribe")
                        onClicked: section.viewModel.unsubscribe(row.subscriptionId)
                    }
                }
            }
        }
    }
}
