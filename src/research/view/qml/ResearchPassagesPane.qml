// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The selected research's collected passages: the counts, the filters and
// the bulk actions, then the page of groups between two pagers.
ColumnLayout {
    id: pane
    objectName: "researchPassages"

    required property ResearchWorkspaceViewModel viewModel

    spacing: 12

    QuillmarshSectionHeading {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        title: qsTr("Collected passages")
        systemImage: "quote.opening"
    }
    Text {
        objectName: "research.passages.filterCount"
        Accessible.name: "research.passages.filterCount"
        Layout.fillWidth: true
        text: pane.viewModel.passages.passagesCountLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: QuillmarshPalette.ink
    }
    Text {
        Layout.fillWidth: true
        text: pane.viewModel.passages.passagesInclusionLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
    Text {
        objectName: "researchPassagesEmpty"
        Layout.fillWidth: true
        visible: !pane.viewModel.passages.hasDisplayedPassages
        text: pane.viewModel.passages.passagesEmptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
    }

    // The filters, shown once the research has a passage.
    QuillmarshTextFieldStyle {
        id: searchField
        objectName: "researchPassageSearch"
        ResearchPlacementNote { target: searchField; part: "passage search"; viewModel: pane.viewModel }
        Layout.fillWidth: true
        Layout.rightMargin: 6
        visible: pane.viewModel.passages.hasDisplayedPassages
        placeholderText: qsTr("Search passages, notes, or tags")
        Accessible.name: qsTr("Search passages, notes, or tags")
        text: pane.viewModel.passages.evidenceQuery
        onTextEdited: pane.viewModel.passages.evidenceQuery = text
    }
    Flow {
        Layout.fillWidth: true
        visible: pane.viewModel.passages.hasDisplayedPassages
        spacing: 8
        ResearchFilterPicker {
            objectName: "researchSourceFilter"
            title: qsTr("Source")
            options: pane.viewModel.passages.sourceFilterOptions
            value: pane.viewModel.passages.evidenceSourceID
            onChosen: value => pane.viewModel.passages.evidenceSourceID = value
        }
        ResearchFilterPicker {
            objectName: "researchConnectionFilter"
            title: qsTr("Connection")
            options: [{ label: qsTr("All connections"), value: "all" },
                      { label: qsTr("Direct connection"), value: "direct" },
                      { label: qsTr("Indirect connection"), value: "indirect" }]
            value: pane.viewModel.passages.relationFilter
            onChosen: value => pane.viewModel.passages.relationFilter = value
        }
        ResearchFilterPicker {
            objectName: "researchInclusionFilter"
            title: qsTr("Inclusion")
            options: [{ label: qsTr("All passages"), value: "all" },
                      { label: qsTr("Included passages"), value: "included" },
                      { label: qsTr("Excluded passages"), value: "excluded" }]
            value: pane.viewModel.passages.inclusionFilter
            onChosen: value => pane.viewModel.passages.inclusionFilter = value
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        visible: pane.viewModel.passages.hasDisplayedPassages
        QuillmarshActionButtonStyle {
            objectName: "researchMatchingActions"
            controlSize: ControlSize.Small
            text: qsTr("Actions for matching passages")
            enabled: pane.viewModel.passages.canUseMatchingActions
            onClicked: matchingMenu.open()
            QuillmarshMenu {
                id: matchingMenu
                QuillmarshMenuItem {
                    text: qsTr("Include matching")
                    onTriggered: pane.viewModel.passages.setMatchingInclusion(true)
                }
                QuillmarshMenuItem {
                    text: qsTr("Exclude matching")
                    onTriggered: pane.viewModel.passages.setMatchingInclusion(false)
                }
                MenuSeparator {}
                QuillmarshMenuItem {
                    text: qsTr("Delete matching")
                    destructive: true
                    onTriggered: pane.viewModel.passages.requestDeleteMatching()
                }
            }
        }
        Item { Layout.fillWidth: true }
        QuillmarshActionButtonStyle {
            controlSize: ControlSize.Small
            text: qsTr("Clear filters")
            onClicked: pane.viewModel.passages.clearPassageFilters()
        }
    }

    // Nothing passes the filters.
    ColumnLayout {
        objectName: "researchPassagesNoMatch"
        Layout.fillWidth: true
        visible: pane.viewModel.passages.showsNoMatchNotice
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: qsTr("No passages match these filters.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
        QuillmarshActionButtonStyle {
            controlSize: ControlSize.Small
            text: qsTr("Clear filters")
            onClicked: pane.viewModel.passages.clearPassageFilters()
        }
    }

    ResearchPassageGroupPager {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        viewModel: pane.viewModel
    }
    // Only the page's groups are made: at most thirty rows.
    Repeater {
        model: pane.viewModel.passageCards.passageGroups
        delegate: ResearchPassageGroupRow {
            Layout.fillWidth: true
            Layout.rightMargin: 6
            viewModel: pane.viewModel
        }
    }
    ResearchPassageGroupPager {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        viewModel: pane.viewModel
        place: "bottom"
    }
}
