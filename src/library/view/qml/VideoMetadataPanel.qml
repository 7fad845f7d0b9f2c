// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Library
import Quillmarsh.Ui

// What the link-download helper reported about the transcribed video, as a
// card: heading with the link to the page, statistic chips, uploader and date,
// the description (three lines until expanded), tags and chapters. A section
// without data takes no space.
QuillmarshContentSurfaceModifier {
    id: panel

    required property VideoMetadataPanelModel model

    cornerRadius: 16
    padding: 14

    ColumnLayout {
        width: panel.availableWidth
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            SymbolImage {
                systemName: "info.bubble.fill"
                color: QuillmarshPalette.accent
            }
            Text {
                text: qsTr("VIDEO INFO")
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 2.5
                color: QuillmarshPalette.inkSecondary
            }
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "openOriginalButton"
                visible: panel.model.opensOriginal
                text: qsTr("Open original")
                icon.name: "arrow.up.right.square"
                font.pixelSize: 11
                onClicked: panel.model.openOriginal()
            }
        }

        // The statistics row does not wrap; chips past the edge are clipped.
        Row {
            objectName: "statChips"
            Layout.fillWidth: true
            spacing: 8
            clip: true
            Repeater {
                model: panel.model.stats
                delegate: QuillmarshContentSurfaceModifier {
                    id: chip
                    required property string label
                    required property string text
                    cornerRadius: 999
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 4
                    bottomPadding: 4
                    Row {
                        spacing: 4
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            systemName: chip.label
                            size: 11
                            color: QuillmarshPalette.accent
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.text
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: QuillmarshPalette.ink
                        }
                    }
                }
            }
        }

        RowLayout {
            visible: panel.model.uploader !== ""
            spacing: 6
            SymbolImage {
                systemName: "person.circle.fill"
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                text: panel.model.uploader
                font.pixelSize: 13
                font.weight: Font.Medium
                color: QuillmarshPalette.ink
            }
            Text {
                visible: panel.model.uploadDate !== ""
                text: "·"
                color: QuillmarshPalette.inkSecondary
                opacity: 0.5
            }
            Text {
                objectName: "uploadDate"
                visible: panel.model.uploadDate !== ""
                text: panel.model.uploadDate
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
        }

        ColumnLayout {
            visible: panel.model.description !== ""
            Layout.fillWidth: true
            spacing: 4
            TextEdit {
                objectName: "videoDescription"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: panel.model.description
                font.pixelSize: 11
                color: QuillmarshPalette.ink
                opacity: 0.82
                // Three lines while collapsed.
                Layout.preferredHeight: panel.model.descriptionExpanded
                                        ? implicitHeight
                                        : Math.min(implicitHeight, Math.ceil(fontMetrics.lineSpacing * 3))
                clip: true
                FontMetrics {
                    id: fontMetrics
                    font.pixelSize: 11
                }
            }
            LiquidGhostButtonStyle {
                objectName: "descriptionToggle"
                text: panel.model.descriptionToggleTitle
                font.pixelSize: 11
                font.weight: Font.Medium
                onClicked: panel.model.toggleDescription()
            }
        }

        Flickable {
            objectName: "tagChips"
            visible: tagRepeater.count > 0
            Layout.fillWidth: true
            implicitHeight: tagRow.implicitHeight
            contentWidth: tagRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: tagRow
                spacing: 6
                Repeater {
                    id: tagRepeater
                    model: panel.model.tags
                    delegate: QuillmarshStatusSurfaceModifier {
                        id: tag
                        required property string text
                        tone: QuillmarshStatusTone.Information
                        cornerRadius: 999
                        leftPadding: 7
                        rightPadding: 7
                        topPadding: 2
                        bottomPadding: 2
                        Text {
                            text: tag.text
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            color: QuillmarshPalette.accent
                        }
                    }
                }
                Text {
                    objectName: "moreTags"
                    visible: text !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.model.moreTagsText
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkSecondary
                }
            }
        }

        ColumnLayout {
            visible: chapterRepeater.count > 0
            Layout.fillWidth: true
            spacing: 4
            Text {
                text: qsTr("CHAPTERS")
                font.pixelSize: 9
                font.weight: Font.DemiBold
                font.letterSpacing: 2
                color: QuillmarshPalette.inkSecondary
            }
            Repeater {
                id: chapterRepeater
                model: panel.model.chapters
                delegate: RowLayout {
                    id: chapter
                    required property string label
                    required property string text
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        Layout.preferredWidth: 52
                        text: chapter.label
                        font.pixelSize: 11
                        font.family: "monospace"
                        color: QuillmarshPalette.inkSecondary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: chapter.text
                        font.pixelSize: 11
                        color: QuillmarshPalette.ink
                        opacity: 0.88
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
