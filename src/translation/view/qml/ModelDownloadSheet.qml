// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// The sheet "Add a translation model": the models this computer admits, the
// state of the one download, and the footer with its size and buttons.
// Escape closes it; Return presses the primary button.
QuillmarshPopup {
    id: sheet

    required property ModelDownloadController controller

    contentItem: QuillmarshSheetScaffold {
        sheetWidth: 500
        minHeight: 480
        header: QuillmarshSheetHeader {
            systemImage: "cpu"
            tone: QuillmarshStatusTone.Information
            title: qsTr("Add a translation model")
            subtitle: sheet.controller.subtitle
            subtitleLineLimit: 3
            trailing: QuillmarshNeutralIconButtonStyle {
                objectName: "closeSheetButton"
                icon.name: "xmark"
                Accessible.name: qsTr("Close")
                ToolTip.text: qsTr("Close")
                ToolTip.visible: hovered
                onClicked: sheet.controller.close()
            }
        }
        content: ColumnLayout {
            spacing: 6
            Text {
                text: qsTr("SUGGESTED")
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 2
                color: QuillmarshPalette.inkSecondary
            }
            Basic.ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(270, rows.implicitHeight)
                ColumnLayout {
                    id: rows
                    width: parent ? parent.width : 0
                    spacing: 7
                    Repeater {
                        model: sheet.controller.models
                        delegate: Basic.AbstractButton {
                            id: row
                            required property string modelId
                            required property string title
                            required property string detail
                            required property bool selected
                            objectName: "modelRow-" + modelId
                            Layout.fillWidth: true
                            implicitHeight: rowContent.implicitHeight + 14
                            focusPolicy: Qt.StrongFocus
                            Accessible.name: title
                            Accessible.description: selected ? qsTr("Selected") : ""
                            onClicked: sheet.controller.select(modelId)
                            background: Rectangle {
                                radius: 12
                                color: row.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
                                                    : "transparent"
                                border.width: 0.75
                                border.color: row.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.45)
                                                           : "transparent"
                                QuillmarshFocusRing { anchors.fill: parent; shown: row.visualFocus; cornerRadius: 12 }
                            }
                            contentItem: Item {
                                RowLayout {
                                    id: rowContent
                                    anchors.fill: parent
                                    anchors.leftMargin: 10
                                    anchors.rightMargin: 10
                                    spacing: 8
                                    SymbolImage {
                                        systemName: row.selected ? "largecircle.fill.circle" : "circle"
                                        size: 14
                                        color: row.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                                        opacity: row.selected ? 1 : 0.5
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 1
                                        Text { text: row.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                                        Text {
                                            text: row.detail
                                            font.pixelSize: 10
                                            font.family: sheet.controller.namesShown ? "monospace" : Qt.application.font.family
                                            color: QuillmarshPalette.inkTertiary
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            QuillmarshStatusSurfaceModifier {
                objectName: "downloadStatusCard"
                Layout.fillWidth: true
                visible: sheet.controller.showStatusCard
                tone: sheet.controller.hasError ? QuillmarshStatusTone.Danger : QuillmarshStatusTone.Information
                cornerRadius: 16
                padding: 12
                ColumnLayout {
                    width: parent.width
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        visible: sheet.controller.hasError
                        spacing: 6
                        SymbolImage {
                            Layout.alignment: Qt.AlignTop
                            systemName: "exclamationmark.triangle.fill"
                            size: 11
                            color: QuillmarshPalette.danger
                        }
                        Text {
                            objectName: "downloadError"
                            Layout.fillWidth: true
                            text: sheet.controller.errorText
                            font.pixelSize: 11
                            color: QuillmarshPalette.danger
                            wrapMode: Text.Wrap
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: !sheet.controller.hasError
                        Text {
                            objectName: "downloadStatus"
                            Layout.fillWidth: true
                            text: sheet.controller.statusLine
                            font.pixelSize: 11
                            font.family: sheet.controller.namesShown ? "monospace" : Qt.application.font.family
                            color: QuillmarshPalette.inkSecondary
                            elide: Text.ElideRight
                        }
                        Text {
                            text: sheet.controller.percentText
                            font.pixelSize: 11
                            font.family: "monospace"
                            color: QuillmarshPalette.accent
                        }
                    }
                    Basic.ProgressBar {
                        Layout.fillWidth: true
                        visible: !sheet.controller.hasError
                        from: 0
                        to: 1
                        indeterminate: sheet.controller.fraction < 0
                        value: Math.max(0, sheet.controller.fraction)
                    }
                }
            }
        }
        footer: RowLayout {
            spacing: 10
            Text {
                text: sheet.controller.sizeText
                font.pixelSize: 11
                font.family: "monospace"
                color: QuillmarshPalette.inkSecondary
            }
            Item { Layout.fillWidth: true }
            QuillmarshDestructiveButtonStyle {
                objectName: "cancelDownloadButton"
                visible: sheet.controller.isPulling
                text: qsTr("Cancel download")
                onClicked: sheet.controller.cancelDownload()
            }
            LiquidGoldButtonStyle {
                objectName: "primaryButton"
                text: sheet.controller.primaryTitle
                isDefaultAction: true
                enabled: sheet.controller.finished || !sheet.controller.isPulling
                onClicked: sheet.controller.finished ? sheet.controller.useSelectedModel() : sheet.controller.startDownload()
            }
        }
    }
}
