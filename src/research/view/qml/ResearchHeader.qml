// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Research
import Quillmarsh.Ui

// The selected research: its title with its menu, the pane picker and the
// notice of passage notes not yet saved.
ColumnLayout {
    id: header

    required property ResearchWorkspaceViewModel viewModel

    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: "researchTitle"
            Layout.fillWidth: true
            text: header.viewModel.header.selectedTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        QuillmarshNeutralIconButtonStyle {
            id: menuButton
            objectName: "researchActions"
            icon.name: "ellipsis.circle"
            Accessible.name: qsTr("Research actions")
            enabled: !header.viewModel.isBusy
            onClicked: menu.open()
            ResearchPlacementNote { target: menuButton; part: "research actions"; viewModel: header.viewModel }

            QuillmarshMenu {
                id: menu
                objectName: "researchMenu"
                y: menuButton.height
                QuillmarshMenuItem {
                    text: qsTr("Rename research")
                    onTriggered: header.viewModel.header.renameResearch()
                }
                QuillmarshMenuItem {
                    text: qsTr("Add sources to research")
                    onTriggered: header.viewModel.header.addSourcesToResearch()
                }
                QuillmarshMenuItem {
                    objectName: "researchExportJSON"
                    text: qsTr("Export as JSON")
                    onTriggered: header.viewModel.exporter.exportResearch(true)
                }
                QuillmarshMenuItem {
                    id: exportMarkdownItem
                    objectName: "researchExportMarkdown"
                    ResearchPlacementNote { target: exportMarkdownItem; part: "export markdown"; viewModel: header.viewModel }
                    text: qsTr("Export as Markdown")
                    onTriggered: header.viewModel.exporter.exportResearch(false)
                }
                MenuSeparator {}
                QuillmarshMenuItem {
                    id: deleteItem
                    objectName: "researchDeleteItem"
                    text: qsTr("Delete research")
                    destructive: true
                    onTriggered: header.viewModel.header.requestResearchDeletion()
                    ResearchPlacementNote { target: deleteItem; part: "delete research"; viewModel: header.viewModel }
                }
            }
        }
    }

    // The pane picker: one segment per pane this workspace has.
    Row {
        objectName: "research.navigation"
        Accessible.name: qsTr("Research section")
        Accessible.role: Accessible.PageTabList
        spacing: 2
        Repeater {
            model: header.viewModel.availablePanes
            delegate: T.AbstractButton {
                id: segment
                required property string modelData
                readonly property bool current: header.viewModel.selectedPane === modelData
                ResearchPlacementNote { target: segment; part: "pane " + segment.modelData; viewModel: header.viewModel }
                padding: 6
                leftPadding: 14
                rightPadding: 14
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.name: label.text
                Accessible.role: Accessible.PageTab
                onClicked: header.viewModel.selectedPane = modelData
                background: Rectangle {
                    radius: 8
                    color: segment.current ? QuillmarshPalette.surfaceRaised : "transparent"
                    border.width: 0.75
                    border.color: QuillmarshPalette.hairline
                    QuillmarshFocusRing { anchors.fill: parent; cornerRadius: 8; shown: segment.visualFocus }
                }
                contentItem: Text {
                    id: label
                    text: segment.modelData === "Overview" ? qsTr("Overview")
                        : segment.modelData === "Passages" ? qsTr("Passages") : qsTr("Analysis")
                    font.pixelSize: 12
                    font.weight: segment.current ? Font.DemiBold : Font.Normal
                    color: QuillmarshPalette.ink
                }
            }
        }
    }

    RowLayout {
        visible: header.viewModel.header.showsUnsavedNotice
        spacing: 10
        Text {
            text: header.viewModel.header.unsavedNoticeText
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
        QuillmarshActionButtonStyle {
            visible: header.viewModel.header.showsRetrySaving
            controlSize: ControlSize.Mini
            text: qsTr("Try saving again")
            onClicked: header.viewModel.header.retrySaving()
        }
    }
}
