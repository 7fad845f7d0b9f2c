// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// One collected passage: its number and source, the quotation, and, opened,
// why it was saved, its context, the note and the tags. Every change hands
// the passage's three editable values to the workspace at once; the store
// saves them after a short pause.
QuillmarshContentSurfaceModifier {
    id: card

    required property ResearchWorkspaceViewModel viewModel
    required property string evidenceID
    required property string title
    required property string sourceLine
    required property string quote
    required property string contextBefore
    required property string contextAfter
    required property string reason
    required property string relationText
    required property string note
    required property list<string> tags
    required property bool isIncluded
    required property bool isExpanded
    required property int number

    // The tags field's own text, kept as typed while it names the tags.
    property string tagsText: tags.join(", ")
    readonly property bool canEdit: viewModel.passageCards.canEditPassages

    objectName: "passage-" + evidenceID
    cornerRadius: 12
    padding: 14

    onTagsChanged: tagsText = viewModel.passageCards.syncTagsText(tagsText, tags)

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 3
                Text {
                    text: card.title
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.accent
                }
                Text {
                    Layout.fillWidth: true
                    text: card.sourceLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
            }
            QuillmarshCheckBox {
                objectName: "passageIncluded"
                Layout.alignment: Qt.AlignTop
                text: qsTr("Include in analysis")
                checked: card.isIncluded
                enabled: card.canEdit
                onToggled: card.viewModel.passageCards.stagePassage(card.evidenceID, card.note, card.tags, checked)
            }
            QuillmarshActionButtonStyle {
                objectName: "passageDelete"
                Layout.alignment: Qt.AlignTop
                controlSize: ControlSize.Small
                icon.name: "trash"
                display: AbstractButton.IconOnly
                Accessible.name: qsTr("Delete passage")
                ToolTip.text: qsTr("Delete passage")
                ToolTip.visible: hovered
                enabled: card.canEdit
                onClicked: card.viewModel.passageCards.requestPassageDeletion(card.evidenceID)
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: quoteText.implicitHeight
            Rectangle {
                width: 2
                height: parent.height
                color: QuillmarshPalette.accent
                opacity: 0.65
            }
            TextEdit {
                id: quoteText
                x: 10
                width: parent.width - 10
                text: card.quote
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: 13
                color: QuillmarshPalette.ink
                clip: true
                height: card.isExpanded ? implicitHeight : Math.min(implicitHeight, fontMetrics.lineSpacing * 3)
                FontMetrics { id: fontMetrics; font: quoteText.font }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            QuillmarshCompactGhostButtonStyle {
                id: detailsButton
                text: card.isExpanded ? qsTr("Hide passage details") : qsTr("Show passage details")
                onClicked: card.viewModel.passageCards.setPassageExpanded(card.evidenceID, !card.isExpanded)
                ResearchPlacementNote { target: detailsButton; part: "passage details " + card.number; viewModel: card.viewModel }
            }
            Item { Layout.fillWidth: true }
            QuillmarshCompactGhostButtonStyle {
                id: readButton
                objectName: "passageReadInSource"
                ResearchPlacementNote { target: readButton; part: "read in full source " + card.number; viewModel: card.viewModel }
                text: qsTr("Read in full source")
                onClicked: card.viewModel.sheet.openPassageInSource(card.evidenceID)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            visible: card.isExpanded
            spacing: 10
            Text {
                text: qsTr("Verbatim source quotation")
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: card.reason.length > 0
                spacing: 4
                RowLayout {
                    spacing: 4
                    SymbolImage { systemName: "sparkles"; size: 11; color: QuillmarshPalette.ink }
                    Text {
                        text: qsTr("AI explanation")
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                }
                TextEdit {
                    Layout.fillWidth: true
                    text: card.reason
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 11
                    color: QuillmarshPalette.ink
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Check who the description refers to and whether this interpretation follows from the text.")
                    wrapMode: Text.Wrap
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkSecondary
                }
            }
            Text {
                text: card.relationText
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            ResearchDisclosure {
                Layout.fillWidth: true
                title: qsTr("Surrounding context")
                ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: 8
                    Repeater {
                        model: [card.contextBefore, card.quote, card.contextAfter]
                        delegate: TextEdit {
                            required property string modelData
                            required property int index
                            Layout.fillWidth: true
                            text: modelData
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            font.pixelSize: 11
                            font.weight: index === 1 ? Font.Medium : Font.Normal
                            color: index === 1 ? QuillmarshPalette.ink : QuillmarshPalette.inkSecondary
                        }
                    }
                }
            }
            QuillmarshTextFieldStyle {
                id: noteField
                objectName: "passageNote"
                ResearchPlacementNote { target: noteField; part: "passage note " + card.number; viewModel: card.viewModel }
                Layout.fillWidth: true
                placeholderText: qsTr("Your note")
                Accessible.name: qsTr("Your note")
                enabled: card.canEdit
                text: card.note
                onTextEdited: card.viewModel.passageCards.stagePassage(card.evidenceID, text, card.tags, card.isIncluded)
            }
            QuillmarshTextFieldStyle {
                objectName: "passageTags"
                Layout.fillWidth: true
                placeholderText: qsTr("Tags, separated by commas")
                Accessible.name: qsTr("Tags, separated by commas")
                enabled: card.canEdit
                text: card.tagsText
                onTextEdited: {
                    card.tagsText = text;
                    card.viewModel.passageCards.stagePassage(card.evidenceID, card.note, card.viewModel.passageCards.parseTags(text),
                                                card.isIncluded);
                }
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Notes and selection save automatically.")
                wrapMode: Text.Wrap
                font.pixelSize: 10
                color: QuillmarshPalette.inkSecondary
            }
        }
    }
}
