// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The pending action waiting for the user's yes or no: an icon by its reach,
// the title, the notice or the proposal's own detail, and the lines naming
// exactly what it applies to (a file that is replaced says so). Approve stays
// off while the target of a write or a network read is unknown. The chat
// screen draws it on a surface of the card's tone.
RowLayout {
    id: card
    objectName: "approvalCard"

    required property AssistantNoticeCardsModel notices
    // Tells the screen where Approve sits, (part, rect in the window), for a
    // script that answers the card in the real window; none: nothing is told.
    property var notePlacement: null
    // A write is drawn in violet on its information surface; every other
    // case in its tone's colour.
    readonly property color toneColor: card.notices.approvalSymbol === "square.and.arrow.down"
                                       ? QuillmarshPalette.violet
                                       : QuillmarshPalette.toneColors[card.notices.approvalTone]

    spacing: 12

    Item {
        Layout.preferredWidth: 38
        Layout.preferredHeight: 38
        Layout.alignment: Qt.AlignVCenter
        Accessible.ignored: true
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(card.toneColor.r, card.toneColor.g, card.toneColor.b, 0.12)
        }
        SymbolImage {
            objectName: "approvalSymbol"
            anchors.centerIn: parent
            systemName: card.notices.approvalSymbol
            size: 16
            font.weight: Font.DemiBold
            color: card.toneColor
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 120
        Layout.alignment: Qt.AlignVCenter
        spacing: 3
        Text {
            objectName: "approvalTitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: card.notices.approvalTitle
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        TextEdit {
            // Selectable, so a path or address can be copied; at most eight lines.
            objectName: "approvalDetail"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, detailMetrics.lineSpacing * 8)
            visible: text !== ""
            clip: true
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: false
            activeFocusOnTab: false
            textFormat: TextEdit.PlainText
            text: card.notices.approvalDetail
            font.pixelSize: 11
            color: QuillmarshPalette.inkTertiary
            selectionColor: QuillmarshPalette.accent
            wrapMode: TextEdit.Wrap
            Accessible.name: text
            FontMetrics {
                id: detailMetrics
                font.pixelSize: 11
            }
        }
        TextEdit {
            objectName: "approvalTargetText"
            Layout.fillWidth: true
            visible: text !== ""
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: false
            activeFocusOnTab: false
            textFormat: TextEdit.PlainText
            text: card.notices.approvalTarget
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: QuillmarshPalette.inkSecondary
            selectionColor: QuillmarshPalette.accent
            wrapMode: TextEdit.WrapAnywhere
            Accessible.name: text
        }
        Text {
            objectName: "approvalBlockedText"
            Layout.fillWidth: true
            visible: !card.notices.canApprove
            text: qsTr("Quillmarsh could not work out what this action applies to, so it cannot be approved.")
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: QuillmarshPalette.danger
            wrapMode: Text.Wrap
            Accessible.name: text
        }
    }

    Item { Layout.minimumWidth: 10 }

    LiquidGhostButtonStyle {
        objectName: "declineButton"
        Layout.alignment: Qt.AlignVCenter
        text: qsTr("Cancel")
        onClicked: card.notices.decline()
    }

    LiquidGoldButtonStyle {
        id: approveButton
        objectName: "approveButton"
        Layout.alignment: Qt.AlignVCenter
        text: qsTr("Approve")
        enabled: card.notices.canApprove
        onClicked: card.notices.approve()

        function notePlace() {
            if (card.notePlacement)
                card.notePlacement("approve button", approveButton.mapToItem(null, 0, 0, width, height));
        }
        onXChanged: Qt.callLater(notePlace)
        onWidthChanged: Qt.callLater(notePlace)
        // The screen lays the card's row out after the card itself.
        Timer { interval: 400; running: true; onTriggered: approveButton.notePlace() }
    }
}
