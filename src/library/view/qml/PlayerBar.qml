// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Library
import Quillmarsh.Ui

// The player bar between the transcript's header and its text: play or
// pause, the current time, the position scrubber and the duration. Shown only
// while the player can play the transcript's audio.
RowLayout {
    id: bar

    required property PlayerBarModel viewModel

    visible: viewModel.available
    spacing: 12

    QuillmarshPrimaryIconButtonStyle {
        objectName: "playPauseButton"
        icon.name: bar.viewModel.isPlaying ? "pause.circle.fill" : "play.circle.fill"
        font.pixelSize: 18
        font.weight: Font.DemiBold
        Accessible.name: bar.viewModel.playPauseLabel
        onClicked: bar.viewModel.togglePlayback()
    }

    Text {
        objectName: "currentTime"
        Layout.preferredWidth: 44
        horizontalAlignment: Text.AlignRight
        text: bar.viewModel.currentTimeText
        font.pixelSize: 11
        font.family: "monospace"
        color: QuillmarshPalette.inkSecondary
    }

    Item {
        id: scrubber
        objectName: "scrubber"
        Layout.fillWidth: true
        Layout.preferredHeight: 6
        Accessible.role: Accessible.Slider
        Accessible.name: qsTr("Playback position")
        Accessible.description: bar.viewModel.positionValue
        Accessible.onIncreaseAction: bar.viewModel.stepForward()
        Accessible.onDecreaseAction: bar.viewModel.stepBackward()

        // Only a clip with a length takes focus. Set in order, since an item
        // holding the focus cannot give up taking it by tab.
        readonly property bool canFocus: bar.viewModel.canSeek
        onCanFocusChanged: {
            if (!canFocus && activeFocus)
                focus = false
            activeFocusOnTab = canFocus
        }
        Component.onCompleted: activeFocusOnTab = canFocus

        Keys.onLeftPressed: bar.viewModel.stepBackward()
        Keys.onRightPressed: bar.viewModel.stepForward()

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.1)
        }
        Rectangle {
            objectName: "scrubberProgress"
            width: parent.width * bar.viewModel.progress
            height: parent.height
            radius: height / 2
            color: QuillmarshPalette.accent
        }
        MouseArea {
            anchors.fill: parent
            // A little taller than the capsule, so a tap need not be exact.
            anchors.topMargin: -6
            anchors.bottomMargin: -6
            onClicked: mouse => {
                if (scrubber.canFocus)
                    scrubber.forceActiveFocus()
                bar.viewModel.tapScrubber(mouse.x, width)
            }
        }
    }

    Text {
        objectName: "duration"
        Layout.preferredWidth: 44
        horizontalAlignment: Text.AlignLeft
        text: bar.viewModel.durationText
        font.pixelSize: 11
        font.family: "monospace"
        color: QuillmarshPalette.inkSecondary
    }
}
