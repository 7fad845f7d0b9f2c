// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// "DONE TODAY": the library's results of today, each with its time, Open
// (the library at that result) and a menu whose one entry deletes it.
ColumnLayout {
    id: section

    required property ActivityCenterModel viewModel

    spacing: 16

    Text {
        objectName: "todayHeading"
        Layout.topMargin: 6
        text: qsTr("DONE TODAY")
        font.pixelSize: 10
        font.weight: Font.Bold
        font.letterSpacing: 1.6
        color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                       QuillmarshPalette.inkSecondary.b, 0.7)
    }

    Repeater {
        model: section.viewModel.todayResults
        delegate: QuillmarshContentSurfaceModifier {
            id: row
            required property string resultId
            required property string sourceName
            required property string timeText
            required property string menuLabel

            objectName: "todayResult"
            Layout.fillWidth: true
            cornerRadius: 14
            leftPadding: 15
            rightPadding: 15
            topPadding: 10
            bottomPadding: 10

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 11

                QuillmarshNoticeIcon {
                    systemName: "checkmark"
                    tone: QuillmarshStatusTone.Success
                }
                Text {
                    Layout.fillWidth: true
                    text: row.sourceName
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: QuillmarshPalette.inkSecondary
                }
                Text {
                    text: row.timeText
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkFaint
                }
                LiquidGhostButtonStyle {
                    objectName: "openResultButton"
                    text: qsTr("Open")
                    onClicked: section.viewModel.openResult(row.resultId)
                }
                QuillmarshNeutralIconButtonStyle {
                    objectName: "resultActionsButton"
                    size: 30
                    icon.name: "ellipsis.circle"
                    Accessible.name: row.menuLabel
                    Basic.ToolTip.text: qsTr("Result actions")
                    Basic.ToolTip.visible: hovered
                    onClicked: actions.open()

                    QuillmarshMenu {
                        id: actions
                        QuillmarshMenuItem {
                            objectName: "deleteResultItem"
                            destructive: true
                            text: qsTr("Delete result")
                            onTriggered: section.viewModel.deleteResult(row.resultId)
                        }
                    }
                }
            }
        }
    }
}
