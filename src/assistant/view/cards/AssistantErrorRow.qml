// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The chat's current failure in words a user reads, with the memory the model
// lacked while the store reports it, "Check and retry" when that failure
// ended the last answer, "Contact support" and Dismiss. The chat screen
// draws it on its danger surface while the store has an error, and a note of
// the user's own choice (a declined download) on a neutral one, with an
// information symbol and no support to contact.
RowLayout {
    id: row
    objectName: "errorRow"

    required property AssistantNoticeCardsModel notices

    spacing: 10

    QuillmarshNoticeIcon {
        Layout.alignment: Qt.AlignTop
        systemName: row.notices.errorIsNote ? "info.circle.fill" : "exclamationmark.triangle.fill"
        tone: row.notices.errorIsNote ? QuillmarshStatusTone.Information : QuillmarshStatusTone.Danger
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 120
        Layout.alignment: Qt.AlignVCenter
        spacing: 6
        Text {
            objectName: "errorRowText"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: row.notices.errorText
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Text {
            objectName: "memoryShortfallLine"
            Layout.fillWidth: true
            visible: row.notices.showsMemoryShortfall
            textFormat: Text.PlainText
            text: row.notices.memoryLine
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Text {
            objectName: "memoryShortfallAdvice"
            Layout.fillWidth: true
            visible: row.notices.showsMemoryShortfall
            text: qsTr("The model is installed. Free memory in other apps, then retry. No model change or download is required.")
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
            wrapMode: Text.Wrap
            Accessible.name: text
        }
    }

    LiquidGhostButtonStyle {
        objectName: "checkAndRetryButton"
        Layout.alignment: Qt.AlignVCenter
        visible: row.notices.showsCheckAndRetry
        enabled: row.notices.canCheckAndRetry
        text: qsTr("Check and retry")
        onClicked: row.notices.checkAndRetry()
    }

    LiquidGhostButtonStyle {
        objectName: "contactSupportButton"
        Layout.alignment: Qt.AlignVCenter
        visible: row.notices.canContactSupport
        text: qsTr("Contact support")
        onClicked: row.notices.contactSupport()
    }

    QuillmarshNeutralIconButtonStyle {
        objectName: "dismissErrorButton"
        Layout.alignment: Qt.AlignVCenter
        size: 30
        icon.name: "xmark"
        Accessible.name: qsTr("Dismiss")
        onClicked: row.notices.dismissError()
    }
}
