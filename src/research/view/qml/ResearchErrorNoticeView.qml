// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// One error of the workspace: a short message as it is, a long or technical
// one behind a fixed headline with the whole text under "Details".
ColumnLayout {
    id: notice

    property string message
    property int fontSize: 13

    spacing: 7

    ResearchErrorNotice {
        id: rules
        message: notice.message
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        SymbolImage {
            Layout.alignment: Qt.AlignTop
            systemName: "exclamationmark.triangle"
            size: notice.fontSize
            color: QuillmarshPalette.danger
        }
        TextEdit {
            objectName: "errorHeadline"
            Layout.fillWidth: true
            text: rules.headline
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: notice.fontSize
            color: QuillmarshPalette.danger
        }
    }
    ResearchDisclosure {
        objectName: "errorDetails"
        Layout.fillWidth: true
        visible: rules.needsDetails
        title: qsTr("Details")
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(150, detailsText.implicitHeight)
            contentWidth: availableWidth
            clip: true
            TextEdit {
                id: detailsText
                width: parent ? parent.width : 0
                text: notice.message
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
        }
    }
}
