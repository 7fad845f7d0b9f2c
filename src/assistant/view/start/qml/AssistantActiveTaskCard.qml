// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// The card of one piece of running work inside the conversation, after the
// last message: the assistant's "sparkles" mark, then a card (at most 720
// points wide) with the progress indicator, badge and title, the progress
// line and the status line, and below them "Cancel" (when the work can be
// stopped) and "Open Activity →". A stop the work refused leaves its reason
// on the card. At least 70 points stay free at the trailing edge.
Item {
    id: card

    // The task's fields, as the running-work list's roles name them.
    required property string taskId
    required property string badge
    required property string title
    required property string subtitle
    required property bool hasFraction
    required property real fraction
    required property string percent
    required property bool cancellable
    required property string refusal

    signal cancelClicked()
    signal openActivityClicked()

    implicitHeight: Math.max(28, plate.implicitHeight)

    Rectangle {
        id: mark
        width: 28
        height: 28
        radius: 14
        color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
        SymbolImage {
            anchors.centerIn: parent
            systemName: "sparkles"
            size: 11
            font.weight: Font.Bold
            color: QuillmarshPalette.accent
        }
    }

    Rectangle {
        id: plate
        x: mark.width + 10
        width: Math.max(0, Math.min(720, card.width - x - 70))
        implicitHeight: content.implicitHeight
        radius: 15
        clip: true
        color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.035)
        border.width: 1
        border.color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.07)

        Column {
            id: content
            width: plate.width
            spacing: 0

            Column {
                x: 14
                width: parent.width - 28
                topPadding: 12
                bottomPadding: 12
                spacing: 9

                RowLayout {
                    width: parent.width
                    spacing: 10
                    Item {
                        objectName: "spinner"
                        visible: !card.hasFraction
                        Layout.preferredWidth: 12
                        Layout.preferredHeight: 12
                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            color: "transparent"
                            border.width: 2
                            border.color: QuillmarshPalette.hairline
                        }
                        Rectangle {
                            width: 4
                            height: 4
                            radius: 2
                            x: 4
                            color: QuillmarshPalette.accent
                        }
                        RotationAnimator on rotation {
                            from: 0
                            to: 360
                            duration: 900
                            loops: Animation.Infinite
                            running: !card.hasFraction && !Appearance.reduceMotion && card.visible
                        }
                    }
                    Text {
                        visible: card.hasFraction
                        text: card.percent
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.accent
                    }
                    Rectangle {
                        implicitWidth: badgeText.implicitWidth + 10
                        implicitHeight: badgeText.implicitHeight + 4
                        radius: 4
                        color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.13)
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: card.badge
                            font.pixelSize: 9
                            font.weight: Font.Black
                            color: QuillmarshPalette.accent
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: card.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: QuillmarshPalette.ink
                    }
                }
                GoldProgressBar {
                    visible: !card.hasFraction
                    width: parent.width
                    height: 3
                }
                Rectangle {
                    visible: card.hasFraction
                    width: parent.width
                    height: 4
                    radius: 2
                    color: QuillmarshPalette.hairline
                    Rectangle {
                        width: parent.width * Math.max(0, Math.min(1, isFinite(card.fraction) ? card.fraction : 0))
                        height: parent.height
                        radius: parent.radius
                        color: QuillmarshPalette.accent
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    // A refused stop's reason stands in its place, in the danger colour.
                    visible: card.subtitle !== "" && card.refusal === ""
                    text: card.subtitle
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkTertiary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "cancelRefusal"
                    width: parent.width
                    visible: card.refusal !== ""
                    text: card.refusal
                    wrapMode: Text.WordWrap
                    font.pixelSize: 10
                    color: QuillmarshPalette.danger
                }
            }

            Rectangle {
                width: parent.width
                implicitHeight: actions.implicitHeight + 16
                color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.03)
                RowLayout {
                    id: actions
                    x: 14
                    y: 8
                    width: parent.width - 28
                    spacing: 8
                    QuillmarshCompactGhostButtonStyle {
                        objectName: "cancelTask"
                        visible: card.cancellable
                        text: qsTr("Cancel")
                        onClicked: card.cancelClicked()
                    }
                    Item { Layout.fillWidth: true }
                    QuillmarshCompactGhostButtonStyle {
                        objectName: "openActivity"
                        text: qsTr("Open Activity →")
                        tint: QuillmarshPalette.accent
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        onClicked: card.openActivityClicked()
                    }
                }
            }
        }
    }
}
