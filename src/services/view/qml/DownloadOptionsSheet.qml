// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Services

// What to save from a probed link: the video formats, then sound only. Picking
// a row or Cancel (also Escape) only tells the view model; the presenting view
// closes the sheet.
QuillmarshSheetScaffold {
    id: sheet

    required property DownloadOptionsSheetModel viewModel

    sheetWidth: 460
    focus: true
    Keys.onEscapePressed: viewModel.cancel()

    component OptionRow: Item {
        id: row
        // One row of the view model's lists (id, title, subtitle, symbol, size).
        required property var modelData
        readonly property var option: modelData
        Layout.fillWidth: true
        implicitHeight: surface.implicitHeight

        QuillmarshContentSurfaceModifier {
            id: surface
            anchors.left: parent.left
            anchors.right: parent.right
            cornerRadius: 10
            leftPadding: 12
            rightPadding: 12
            topPadding: 9
            bottomPadding: 9

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 10

                SymbolImage {
                    Layout.preferredWidth: 16
                    systemName: row.option.symbol
                    size: 12
                    color: QuillmarshPalette.accent
                }
                ColumnLayout {
                    spacing: 1
                    Text {
                        text: row.option.title
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: QuillmarshPalette.ink
                    }
                    Text {
                        visible: row.option.subtitle !== ""
                        text: row.option.subtitle
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                }
                Item { Layout.fillWidth: true }
                Text {
                    visible: row.option.size !== ""
                    text: row.option.size
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkTertiary
                }
            }
        }

        // The surface takes every press made on it, so the click target lies
        // over the whole row.
        T.AbstractButton {
            objectName: "formatRowButton"
            anchors.fill: surface
            Accessible.name: row.option.title
            onClicked: sheet.viewModel.pick(row.option.id)
        }
    }

    component OptionSection: ColumnLayout {
        id: section
        required property string name
        property var options: []
        Layout.fillWidth: true
        spacing: 7
        Text {
            text: section.name
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: QuillmarshPalette.inkTertiary
        }
        Repeater {
            model: section.options
            delegate: OptionRow {}
        }
    }

    header: Component {
        QuillmarshSheetHeader {
            systemImage: "arrow.down.circle"
            tone: QuillmarshStatusTone.Information
            title: qsTr("What shall I save?")
            subtitle: sheet.viewModel.subtitle
            subtitleLineLimit: 2
        }
    }

    content: Component {
        Basic.ScrollView {
            implicitWidth: 416
            implicitHeight: Math.min(column.implicitHeight, 320)
            contentWidth: availableWidth

            ColumnLayout {
                id: column
                width: parent.width - 4
                spacing: 14

                OptionSection {
                    objectName: "videoSection"
                    visible: sheet.viewModel.videoRows.length > 0
                    name: sheet.viewModel.videoSectionName
                    options: sheet.viewModel.videoRows
                }
                OptionSection {
                    objectName: "soundSection"
                    visible: sheet.viewModel.soundRows.length > 0
                    name: sheet.viewModel.soundSectionName
                    options: sheet.viewModel.soundRows
                }
                Text {
                    objectName: "noVideoNote"
                    Layout.fillWidth: true
                    visible: sheet.viewModel.noVideoNote !== ""
                    text: sheet.viewModel.noVideoNote
                    wrapMode: Text.WordWrap
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkTertiary
                }
            }
        }
    }

    footer: Component {
        RowLayout {
            Text {
                text: qsTr("Saved to your Downloads folder.")
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "cancelButton"
                role: ButtonRole.Cancel
                text: qsTr("Cancel")
                onClicked: sheet.viewModel.cancel()
            }
        }
    }
}
