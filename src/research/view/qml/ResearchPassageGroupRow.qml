// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// One group of the passages pane's page. A lone passage is its card; several
// are a disclosure named by their count, source, where the whole group lies
// and its first quotation, whose cards are made only while it is open,
// twenty a page. Its identity is the group's first passage.
ColumnLayout {
    id: row

    required property ResearchWorkspaceViewModel viewModel
    required property string groupID
    required property string groupObjectName
    required property bool isSingle
    required property bool isExpanded
    required property string header
    required property string sourceLine
    required property string firstQuote
    required property ResearchEvidenceCardListModel cards

    spacing: 0

    Component {
        id: cardDelegate
        ResearchEvidenceCardView {
            Layout.fillWidth: true
            viewModel: row.viewModel
        }
    }

    component GroupPager: RowLayout {
        Layout.fillWidth: true
        visible: row.cards.showsPager
        QuillmarshActionButtonStyle {
            controlSize: ControlSize.Small
            text: qsTr("Previous")
            enabled: row.cards.canShowPrevious
            onClicked: row.viewModel.passages.setGroupPassagePage(row.groupID, row.cards.page - 1)
        }
        Item { Layout.fillWidth: true }
        Text {
            text: row.cards.pagerText
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.family: "monospace"
            color: QuillmarshPalette.inkSecondary
        }
        Item { Layout.fillWidth: true }
        QuillmarshActionButtonStyle {
            controlSize: ControlSize.Small
            text: qsTr("Next")
            enabled: row.cards.canShowNext
            onClicked: row.viewModel.passages.setGroupPassagePage(row.groupID, row.cards.page + 1)
        }
    }

    Repeater { model: row.isSingle ? row.cards : null; delegate: cardDelegate }

    QuillmarshContentSurfaceModifier {
        objectName: row.groupObjectName
        Layout.fillWidth: true
        visible: !row.isSingle
        cornerRadius: 12
        padding: 12
        contentItem: ColumnLayout {
            spacing: 10
            Basic.AbstractButton {
                id: toggle
                objectName: "groupToggle"
                Layout.fillWidth: true
                Accessible.name: row.header
                Accessible.role: Accessible.Button
                onClicked: row.viewModel.passageCards.setGroupExpanded(row.groupID, !row.isExpanded)
                background: QuillmarshFocusRing { cornerRadius: 6; shown: toggle.visualFocus }
                contentItem: RowLayout {
                    spacing: 8
                    SymbolImage {
                        Layout.alignment: Qt.AlignTop
                        systemName: row.isExpanded ? "chevron.down" : "chevron.right"
                        size: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 5
                        Text {
                            Layout.fillWidth: true
                            text: row.header
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: QuillmarshPalette.ink
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.sourceLine
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkSecondary
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.firstQuote
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 11
                            color: QuillmarshPalette.ink
                        }
                    }
                }
            }
            GroupPager { visible: row.isExpanded && row.cards.showsPager }
            Repeater { model: row.isSingle ? null : row.cards; delegate: cardDelegate }
            GroupPager { visible: row.isExpanded && row.cards.showsPager }
        }
    }
}
