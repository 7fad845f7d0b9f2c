// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Research
import Quillmarsh.Ui

// Exact counts of any word or phrase over the research's sources: the form,
// find in sources page by page, and the stored counts, newest first.
ColumnLayout {
    id: section

    required property ResearchWorkspaceViewModel viewModel

    spacing: 10

    QuillmarshSectionHeading {
        Layout.fillWidth: true
        title: qsTr("Exact text counts")
        systemImage: "number"
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("Counts whole words and exact phrases, including overlaps, without the model. Word forms and accents remain distinct; hyphenated words stay together.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        QuillmarshTextFieldStyle {
            objectName: "researchTermField"
            Layout.fillWidth: true
            placeholderText: qsTr("Word or phrase")
            Accessible.name: qsTr("Word or phrase")
            text: section.viewModel.counts.term
            onTextEdited: section.viewModel.counts.term = text
        }
        QuillmarshCheckBox {
            text: qsTr("Match case")
            checked: section.viewModel.counts.caseSensitive
            onToggled: section.viewModel.counts.caseSensitive = checked
        }
    }
    RowLayout {
        spacing: 10
        QuillmarshActionButtonStyle {
            controlSize: ControlSize.Small
            text: qsTr("Count")
            enabled: section.viewModel.counts.canCount
            onClicked: section.viewModel.counts.runCount()
        }
        QuillmarshActionButtonStyle {
            objectName: "researchFindOccurrences"
            controlSize: ControlSize.Small
            text: qsTr("Find occurrences")
            enabled: section.viewModel.counts.canFind
            onClicked: section.viewModel.counts.findOccurrences()
        }
    }
    GoldProgressBar {
        Layout.preferredWidth: 60
        implicitHeight: 4
        visible: section.viewModel.find.isSearching
    }

    // The page of hits on show.
    ColumnLayout {
        objectName: "researchSearchResults"
        Layout.fillWidth: true
        visible: section.viewModel.find.hasSearchPage
        spacing: 10
        Text {
            objectName: "researchSearchHeading"
            Layout.fillWidth: true
            text: section.viewModel.find.searchHeading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Repeater {
            model: section.viewModel.find.searchMatches
            // A hit opens the source in the reader with exactly the hit selected.
            delegate: T.AbstractButton {
                id: hit
                required property string matchID
                required property string header
                required property string contextBefore
                required property string quote
                required property string contextAfter
                Layout.fillWidth: true
                padding: 8
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                Accessible.name: hit.header + " " + hit.quote
                Accessible.description: qsTr("Read in full source")
                onClicked: section.viewModel.find.openSearchMatch(hit.matchID)
                background: Item {
                    QuillmarshContentSurfaceModifier { anchors.fill: parent; cornerRadius: 8 }
                    QuillmarshFocusRing { cornerRadius: 8; shown: hit.visualFocus }
                }
                contentItem: ColumnLayout {
                    spacing: 4
                    Text {
                        Layout.fillWidth: true
                        text: hit.header
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: QuillmarshPalette.accent
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "<span style=\"color:" + QuillmarshPalette.inkSecondary + "\">" + escaped(hit.contextBefore)
                              + "</span><b>" + escaped(hit.quote) + "</b><span style=\"color:"
                              + QuillmarshPalette.inkSecondary + "\">" + escaped(hit.contextAfter) + "</span>"
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        color: QuillmarshPalette.ink
                        // Source text is shown as written, never read as markup.
                        function escaped(text) {
                            return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                                       .replace(/"/g, "&quot;").replace(/\n/g, " ");
                        }
                    }
                }
            }
        }
        RowLayout {
            spacing: 10
            QuillmarshActionButtonStyle {
                controlSize: ControlSize.Small
                text: qsTr("Previous")
                enabled: section.viewModel.find.canSearchPrevious
                onClicked: section.viewModel.find.searchPrevious()
            }
            QuillmarshActionButtonStyle {
                controlSize: ControlSize.Small
                text: qsTr("Next")
                enabled: section.viewModel.find.canSearchNext
                onClicked: section.viewModel.find.searchNext()
            }
            Item { Layout.fillWidth: true }
        }
    }

    // The stored counts, newest first.
    Repeater {
        model: section.viewModel.counts.countCards
        delegate: QuillmarshContentSurfaceModifier {
            id: card
            required property string countID
            required property string term
            required property string caseLabel
            required property string total
            required property ResearchCountSourceListModel sources
            Layout.fillWidth: true
            cornerRadius: 10
            padding: 10
            contentItem: ColumnLayout {
                spacing: 5
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        text: card.term
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                    Text {
                        text: card.caseLabel
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        text: card.total
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                    QuillmarshDestructiveIconButtonStyle {
                        icon.name: "trash"
                        Accessible.name: qsTr("Delete count result")
                        ToolTip.text: qsTr("Delete count result")
                        ToolTip.visible: hovered
                        enabled: !section.viewModel.isBusy
                        onClicked: section.viewModel.counts.requestCountDeletion(card.countID)
                    }
                }
                Repeater {
                    model: card.sources
                    delegate: RowLayout {
                        id: line
                        required property string label
                        required property string count
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: line.label
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkSecondary
                        }
                        Text {
                            text: line.count
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkSecondary
                        }
                    }
                }
            }
        }
    }
}
