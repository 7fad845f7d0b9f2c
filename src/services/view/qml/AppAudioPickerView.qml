// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Services

// The sheet that picks a program whose sound to record and transcribe, or the
// whole system. The presenting view closes it on the view model's
// closeRequested.
QuillmarshSheetScaffold {
    id: sheet

    required property AppAudioPickerViewModel viewModel

    minWidth: 480
    minHeight: 520

    Component.onCompleted: viewModel.reload()

    header: Component {
        QuillmarshSheetHeader {
            systemImage: "speaker.wave.2"
            tone: QuillmarshStatusTone.Information
            title: qsTr("Record App Audio")
            subtitle: qsTr("Pick a running app whose audio you want to transcribe.")
            subtitleLineLimit: 0
            trailing: Component {
                QuillmarshNeutralIconButtonStyle {
                    objectName: "closeButton"
                    size: 34
                    icon.name: "xmark"
                    Accessible.name: qsTr("Close")
                    onClicked: sheet.viewModel.close()
                }
            }
        }
    }

    content: Component {
        ColumnLayout {
            spacing: 12

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: searchRow.implicitHeight + 16
                radius: 10
                color: QuillmarshPalette.surfaceRaised
                border.width: 1
                border.color: QuillmarshPalette.hairline

                RowLayout {
                    id: searchRow
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    anchors.topMargin: 8
                    anchors.bottomMargin: 8
                    spacing: 8

                    SymbolImage {
                        systemName: "magnifyingglass"
                        size: 13
                        color: QuillmarshPalette.inkSecondary
                    }
                    T.TextField {
                        id: search
                        objectName: "searchField"
                        Layout.fillWidth: true
                        // A template control has no size of its own.
                        implicitHeight: contentHeight + topPadding + bottomPadding
                        padding: 0
                        verticalAlignment: TextInput.AlignVCenter
                        text: sheet.viewModel.query
                        onTextEdited: sheet.viewModel.query = text
                        color: QuillmarshPalette.ink
                        font.pixelSize: 13
                        selectByMouse: true

                        Text {
                            anchors.fill: parent
                            verticalAlignment: Text.AlignVCenter
                            visible: search.length === 0
                            text: qsTr("Search apps…")
                            font: search.font
                            color: QuillmarshPalette.inkTertiary
                        }
                    }
                }
            }

            ListView {
                id: list
                objectName: "appList"
                Layout.fillWidth: true
                implicitHeight: 340
                clip: true
                spacing: 4
                topMargin: 2
                bottomMargin: 2
                boundsBehavior: Flickable.StopAtBounds
                model: sheet.viewModel.apps

                delegate: AppAudioPickerRow {
                    width: ListView.view.width
                    onPicked: sheet.viewModel.pick(index)
                }
            }
        }
    }

    footer: Component {
        RowLayout {
            LiquidGhostButtonStyle {
                objectName: "recordEverythingButton"
                text: qsTr("Record everything system-wide")
                onClicked: sheet.viewModel.recordEverything()
            }
            Item { Layout.fillWidth: true }
        }
    }
}
