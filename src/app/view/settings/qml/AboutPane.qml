// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The About pane: the logo, the version with a manual update check, the
// privacy statement, the readable-transcript folder and the highlights.
Basic.ScrollView {
    id: pane

    required property AboutPaneModel viewModel

    contentWidth: availableWidth

    component Paragraph: Text {
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Item {
        implicitWidth: pane.availableWidth
        implicitHeight: column.implicitHeight + 40

        ColumnLayout {
            id: column
            x: 22
            y: 20
            width: Math.min(900, pane.availableWidth) - 44
            spacing: 18

            QuillmarshSectionHeading {
                objectName: "paneHeading"
                title: qsTr("About")
                systemImage: "info.circle"
                Layout.fillWidth: true
            }
            BrandSection {
                objectName: "productSection"
                title: "Quillmarsh"
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 6
                    Layout.margins: 8

                    // The lockup fitted, proportions kept, into 280 × 70.
                    Item {
                        implicitWidth: 280
                        implicitHeight: 70
                        QuillmarshLockup {
                            accessibleName: "Quillmarsh"
                            anchors.verticalCenter: parent.verticalCenter
                            transformOrigin: Item.Left
                            scale: Math.min(280 / width, 70 / height)
                            x: 0
                        }
                    }
                    Text {
                        text: "AI Audio Orchestration"
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: QuillmarshPalette.inkSecondary
                    }
                }
            }
            BrandSection {
                objectName: "updatesSection"
                title: qsTr("Updates")
                Layout.fillWidth: true

                BrandRow {
                    icon: "arrow.triangle.2.circlepath"
                    title: qsTr("Version")
                    subtitle: pane.viewModel.versionText
                    Layout.fillWidth: true

                    LiquidGhostButtonStyle {
                        objectName: "checkForUpdatesButton"
                        text: qsTr("Check for updates")
                        enabled: pane.viewModel.canCheck
                        onClicked: pane.viewModel.checkForUpdates()
                    }
                }
                Text {
                    objectName: "updateStatus"
                    text: pane.viewModel.statusLine
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    opacity: 0.85
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.bottomMargin: 4
                }
            }
            BrandSection {
                objectName: "privacySection"
                title: qsTr("Private by design")
                Layout.fillWidth: true

                Paragraph {
                    text: qsTr("Your files, recordings and questions stay on this computer. Nothing is sent about you or your use of Quillmarsh unless you opt in; network access happens only for downloads and actions you explicitly choose.")
                    Layout.margins: 12
                }
            }
            BrandSection {
                objectName: "filesSection"
                title: qsTr("Files")
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 10
                    Layout.margins: 12
                    Layout.fillWidth: true

                    Paragraph {
                        text: qsTr("Transcripts 100 words or longer are saved as readable .txt files in the folder shown below. Channels get a subfolder with per-video files plus a combined aggregate.")
                    }
                    RowLayout {
                        spacing: 10
                        Layout.fillWidth: true

                        LiquidGoldButtonStyle {
                            objectName: "showHistoryFolderButton"
                            text: qsTr("Show in file manager")
                            onClicked: pane.viewModel.showHistoryFolder()
                        }
                        Item { Layout.fillWidth: true }
                        Text {
                            objectName: "historyFolder"
                            text: pane.viewModel.historyFolder
                            font.family: "monospace"
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkSecondary
                            opacity: 0.7
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            horizontalAlignment: Text.AlignRight
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                        }
                    }
                }
            }
            BrandSection {
                objectName: "highlightsSection"
                title: qsTr("Highlights")
                Layout.fillWidth: true

                ColumnLayout {
                    id: highlights
                    spacing: 8
                    Layout.margins: 12
                    Layout.fillWidth: true

                    readonly property list<string> labels: [qsTr("Transcription"), qsTr("Translation"),
                                                            qsTr("Push-to-Talk"), qsTr("Privacy")]
                    readonly property list<string> values: [
                        pane.viewModel.transcriptionHighlight,
                        qsTr("Local · documents, books and subtitles"),
                        qsTr("Global hotkey · any app, any field"),
                        qsTr("Local-first · opt-in reports only · network features are explicit")
                    ]

                    Repeater {
                        model: highlights.labels.length
                        delegate: RowLayout {
                            id: highlight
                            required property int index
                            spacing: 10
                            Layout.fillWidth: true
                            Text {
                                // Upper-cased after the lookup, so a translated label is too.
                                text: highlights.labels[highlight.index].toUpperCase()
                                font.pixelSize: 11
                                font.letterSpacing: 1.5
                                color: QuillmarshPalette.inkSecondary
                                opacity: 0.6
                            }
                            // Sentences, not code: the interface's own font.
                            Text {
                                objectName: "highlightValue"
                                text: highlights.values[highlight.index]
                                font.pixelSize: 12
                                color: QuillmarshPalette.ink
                                horizontalAlignment: Text.AlignRight
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }
    }
}
