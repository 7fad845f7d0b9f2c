// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// Under an interrupted or failed answer: what happened, and Retry where
// sending again can help, which is off while any answer is being written.
RowLayout {
    id: line

    required property string text
    required property bool failed
    required property bool showsRetry
    required property bool canRetry
    required property string retryHelp
    signal retry()

    readonly property color tint: failed ? QuillmarshPalette.danger : QuillmarshPalette.inkSecondary

    spacing: 7

    SymbolImage {
        Layout.alignment: Qt.AlignVCenter
        systemName: line.failed ? "exclamationmark.triangle.fill" : "pause.circle.fill"
        size: 11
        color: line.tint
    }
    Text {
        objectName: "messageStatusText"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        // A failure text may quote what a program said: never markup.
        textFormat: Text.PlainText
        text: line.text
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: line.tint
    }
    // Retry with its help text, shown while the pointer rests on it, also
    // while Retry is off: a disabled button takes no hover of its own, and
    // then the help says why it is off.
    Item {
        Layout.alignment: Qt.AlignVCenter
        visible: line.showsRetry
        implicitWidth: retryButton.implicitWidth
        implicitHeight: retryButton.implicitHeight

        QuillmarshCompactGhostButtonStyle {
            id: retryButton
            objectName: "retryButton"
            anchors.fill: parent
            text: qsTr("Retry")
            enabled: line.canRetry
            Accessible.description: line.retryHelp
            onClicked: line.retry()
        }
        HoverHandler {
            id: retryHover
        }
        QuillmarshToolTip {
            objectName: "retryHelpTip"
            text: line.retryHelp
            visible: retryHover.hovered && line.retryHelp !== ""
        }
    }
}
