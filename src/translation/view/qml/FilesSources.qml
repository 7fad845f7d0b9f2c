// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// The sources of files mode: the chosen files and folders, the choose menu
// and the drop hint while there are none.
ColumnLayout {
    id: sources

    required property TranslateViewModel viewModel
    readonly property FilesPanelModel files: viewModel.files

    spacing: 10
    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 2
            Text {
                text: qsTr("Files or folder")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                objectName: "sourcesCountLine"
                text: sources.files.countLine
                font.pixelSize: 10
                color: QuillmarshPalette.inkTertiary
            }
        }
        Item { Layout.fillWidth: true }
        LiquidGhostButtonStyle {
            id: chooseButton
            objectName: "chooseButton"
            PlacementNote { target: chooseButton; part: "choose button"; sink: sources.viewModel }
            text: sources.files.chooseTitle
            icon.name: "folder.badge.plus"
            onClicked: chooseMenu.open()
            QuillmarshMenu {
                id: chooseMenu
                y: chooseButton.height
                QuillmarshMenuItem {
                    objectName: "chooseFilesItem"
                    id: chooseFilesItem
                    PlacementNote { target: chooseFilesItem; part: "choose files item"; sink: sources.viewModel }
                    text: qsTr("Files…")
                    onTriggered: sources.files.chooseFiles()
                }
                QuillmarshMenuItem {
                    objectName: "chooseFolderItem"
                    text: qsTr("Folder…")
                    onTriggered: sources.files.chooseFolder()
                }
            }
        }
        QuillmarshCompactGhostButtonStyle {
            visible: sources.files.hasFiles
            text: qsTr("Clear")
            tint: QuillmarshPalette.inkSecondary
            onClicked: sources.files.clearSources()
        }
    }
    QuillmarshContentSurfaceModifier {
        objectName: "sourcesList"
        Layout.fillWidth: true
        visible: sources.files.hasFiles
        cornerRadius: 12
        padding: 12
        ColumnLayout {
            width: parent.width
            spacing: 4
            Repeater {
                model: sources.files.sources
                delegate: RowLayout {
                    id: source
                    required property string path
                    required property string name
                    required property string parentPath
                    required property bool isFolder
                    Layout.fillWidth: true
                    spacing: 6
                    SymbolImage {
                        systemName: source.isFolder ? "folder.fill" : "doc.fill"
                        size: 11
                        color: QuillmarshPalette.accent
                    }
                    Text {
                        text: source.name
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: QuillmarshPalette.ink
                        elide: Text.ElideRight
                        Layout.maximumWidth: 240
                    }
                    Text {
                        Layout.fillWidth: true
                        text: source.parentPath
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        font.family: "monospace"
                        color: QuillmarshPalette.inkTertiary
                        elide: Text.ElideMiddle
                    }
                    QuillmarshNeutralIconButtonStyle {
                        size: 28
                        icon.name: "xmark.circle.fill"
                        Accessible.name: qsTr("Remove")
                        onClicked: sources.files.removeSource(source.path)
                    }
                }
            }
        }
    }
    QuillmarshFunctionalGlassModifier {
        Layout.fillWidth: true
        visible: !sources.files.hasFiles
        cornerRadius: 12
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        RowLayout {
            spacing: 8
            SymbolImage { systemName: "arrow.down.doc"; size: 12; color: QuillmarshPalette.accent }
            Text {
                text: qsTr("Or drop files and folders anywhere in this window")
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
        }
    }
}
