// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Health

// The beta notice: what the local technical record holds and what it never
// holds, its switch, and "Got it" (Return), which confirms the notice.
QuillmarshSheetScaffold {
    id: sheet

    required property BetaNoticeSheetModel viewModel

    sheetWidth: 540
    Component.onCompleted: viewModel.shown()

    component RecordRow: RowLayout {
        id: row
        property string symbol
        property color symbolColor
        property string text
        spacing: 9
        Layout.fillWidth: true
        Item {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 16
            implicitHeight: 16
            SymbolImage {
                anchors.centerIn: parent
                systemName: row.symbol
                size: 12
                color: row.symbolColor
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: row.text
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }

    header: Component {
        QuillmarshSheetHeader {
            systemImage: "testtube.2"
            tone: QuillmarshStatusTone.Information
            title: qsTr("This is a beta")
        }
    }

    content: Component {
        ColumnLayout {
            spacing: 14
            Text {
                objectName: "introduction"
                Layout.fillWidth: true
                text: qsTr("Quillmarsh keeps a technical record on this computer: which parts installed, what failed and why, and which features you use. Nothing is sent anywhere on its own — if something breaks, one button turns that record into a report you can send to the developer.")
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                color: QuillmarshPalette.ink
                opacity: 0.9
            }
            QuillmarshContentSurfaceModifier {
                Layout.fillWidth: true
                cornerRadius: 12
                padding: 12
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8
                    RecordRow {
                        symbol: "checkmark.circle.fill"
                        symbolColor: QuillmarshPalette.success
                        text: qsTr("In the record: your computer model and free space, install steps and errors, which features you open, how long things take.")
                    }
                    RecordRow {
                        symbol: "xmark.circle.fill"
                        symbolColor: QuillmarshPalette.danger
                        text: qsTr("Never in it: your recordings and transcripts, your files or their names, or what you ask the assistant.")
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("You can switch it off any time in Settings → Transcription → Help us fix it.")
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
        }
    }

    footer: Component {
        RowLayout {
            spacing: 10
            QuillmarshSwitch {
                id: keep
                objectName: "keepRecordSwitch"
                text: qsTr("Keep the technical record")
                font.pixelSize: 12
                checked: sheet.viewModel.keepRecord
                onToggled: sheet.viewModel.keepRecord = checked
                contentItem: Text {
                    leftPadding: keep.indicator.width + keep.spacing
                    verticalAlignment: Text.AlignVCenter
                    text: keep.text
                    font.pixelSize: 12
                    color: QuillmarshPalette.ink
                }
            }
            Item { Layout.fillWidth: true }
            LiquidGoldButtonStyle {
                objectName: "gotItButton"
                text: qsTr("Got it")
                isDefaultAction: true
                onClicked: sheet.viewModel.gotIt()
            }
        }
    }
}
