// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The question before the built-in model is downloaded for a parked turn:
// what and how large, then "Not now" or the download itself. The chat screen
// draws it on its information surface while the store holds the consent.
RowLayout {
    id: card
    objectName: "modelConsentCard"

    required property AssistantNoticeCardsModel notices

    spacing: 12

    Item {
        Layout.preferredWidth: 38
        Layout.preferredHeight: 38
        Layout.alignment: Qt.AlignVCenter
        Accessible.ignored: true
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
        }
        SymbolImage {
            anchors.centerIn: parent
            systemName: "arrow.down.circle.fill"
            size: 16
            font.weight: Font.DemiBold
            color: QuillmarshPalette.accent
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 120
        Layout.alignment: Qt.AlignVCenter
        spacing: 3
        Text {
            objectName: "consentTitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: card.notices.consentTitle
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Text {
            objectName: "consentDetail"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: card.notices.consentDetail
            font.pixelSize: 11
            color: QuillmarshPalette.inkTertiary
            wrapMode: Text.Wrap
            Accessible.name: text
        }
    }

    Item { Layout.minimumWidth: 10 }

    LiquidGhostButtonStyle {
        objectName: "consentNotNowButton"
        Layout.alignment: Qt.AlignVCenter
        text: qsTr("Not now")
        onClicked: card.notices.declineDownload()
    }

    LiquidGoldButtonStyle {
        objectName: "consentDownloadButton"
        Layout.alignment: Qt.AlignVCenter
        text: card.notices.consentDownloadLabel
        onClicked: card.notices.downloadModel()
    }
}
