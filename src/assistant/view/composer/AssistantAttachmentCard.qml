// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// An attachment chip in its frame. A compact card sits in the composer's
// strip: at most 420 wide, and its chip can be taken off the next message.
// Otherwise (on a sent message) it takes the width it is given.
Rectangle {
    id: card

    // { id, displayName, kind: "document" | "imageOCR", hasImage }.
    property var attachment: ({})
    property bool compact: false
    property AssistantAttachmentActions actions: null

    objectName: "attachmentCard"
    implicitWidth: compact ? Math.min(420, chip.implicitWidth + 18) : chip.implicitWidth + 18
    implicitHeight: chip.implicitHeight + 12
    Layout.maximumWidth: compact ? 420 : Number.POSITIVE_INFINITY
    Layout.fillWidth: !compact
    radius: 9
    color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.04)
    border.width: 1
    border.color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.08)

    AssistantAttachmentChip {
        id: chip
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 9
        anchors.rightMargin: 9
        attachment: card.attachment
        removable: card.compact
        actions: card.actions
    }
}
