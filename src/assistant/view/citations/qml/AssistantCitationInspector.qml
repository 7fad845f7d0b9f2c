// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Assistant

// The inspector of one citation: the source's name, its page and time, a
// notice when the saved source no longer matches, the saved excerpt, and the
// "Open source" and "Copy excerpt" actions.
LiquidGlassAppBackground {
    id: inspector

    required property AssistantCitationInspectorModel inspectorModel

    implicitWidth: 380
    implicitHeight: column.implicitHeight + 32
    cornerRadius: 14
    Accessible.role: Accessible.Grouping
    Accessible.name: inspector.inspectorModel.sourceName

    // A page or time item: its symbol, then its title above its value; absent
    // when there is no value.
    component LocationItem: RowLayout {
        id: item
        property string symbol
        property string title
        property string value
        visible: value !== ""
        spacing: 6
        SymbolImage {
            systemName: item.symbol
            size: 12
            color: QuillmarshPalette.accent
        }
        ColumnLayout {
            spacing: 1
            Text {
                textFormat: Text.PlainText
                text: item.title
                font.pixelSize: 10
                color: QuillmarshPalette.inkTertiary
            }
            Text {
                textFormat: Text.PlainText
                objectName: item.objectName + "Value"
                text: item.value
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
        }
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14

        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            QuillmarshFunctionalGlassModifier {
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
                Layout.alignment: Qt.AlignTop
                cornerRadius: 11
                tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.08)
                SymbolImage {
                    anchors.centerIn: parent
                    systemName: "quote.bubble.fill"
                    size: 14
                    color: QuillmarshPalette.accent
                }
            }
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Text {
                    text: qsTr("Source")
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkTertiary
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "inspectorSourceName"
                    text: inspector.inspectorModel.sourceName
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideMiddle
                    Layout.fillWidth: true
                }
            }
        }

        RowLayout {
            objectName: "locationRow"
            visible: inspector.inspectorModel.pageText !== "" || inspector.inspectorModel.timeText !== ""
            spacing: 14
            Layout.fillWidth: true
            LocationItem {
                objectName: "pageItem"
                symbol: "doc.text"
                title: qsTr("Page")
                value: inspector.inspectorModel.pageText
            }
            LocationItem {
                objectName: "timeItem"
                symbol: "clock"
                title: qsTr("Time")
                value: inspector.inspectorModel.timeText
            }
            Item { Layout.fillWidth: true }
        }

        QuillmarshStatusSurfaceModifier {
            objectName: "notice"
            visible: inspector.inspectorModel.noticeTitle !== ""
            tone: QuillmarshStatusTone.Warning
            cornerRadius: 11
            padding: 10
            Layout.fillWidth: true
            contentItem: RowLayout {
                spacing: 8
                SymbolImage {
                    systemName: inspector.inspectorModel.noticeSymbol
                    size: 12
                    color: QuillmarshPalette.gold
                    Layout.alignment: Qt.AlignTop
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Text {
                        objectName: "noticeTitle"
                        text: inspector.inspectorModel.noticeTitle
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Text {
                        text: inspector.inspectorModel.noticeDetail
                        font.pixelSize: 12
                        color: QuillmarshPalette.inkSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        QuillmarshContentSurfaceModifier {
            cornerRadius: 12
            padding: 12
            Layout.fillWidth: true
            contentItem: ColumnLayout {
                spacing: 7
                Text {
                    text: qsTr("Saved excerpt")
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkTertiary
                }
                Basic.ScrollView {
                    objectName: "excerptScroll"
                    visible: inspector.inspectorModel.excerpt !== ""
                    clip: true
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(excerptText.implicitHeight, 190)
                    contentWidth: availableWidth
                    Basic.TextArea {
                        id: excerptText
                        objectName: "excerptText"
                        padding: 0
                        leftPadding: 0
                        rightPadding: 0
                        background: null
                        text: inspector.inspectorModel.excerpt
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font.pixelSize: 13
                        color: QuillmarshPalette.ink
                        selectionColor: QuillmarshPalette.accent
                        activeFocusOnTab: true
                        QuillmarshFocusRing { textField: excerptText; cornerRadius: 4; gap: 0 }
                    }
                }
                Text {
                    objectName: "noExcerpt"
                    visible: inspector.inspectorModel.excerpt === ""
                    text: qsTr("No saved excerpt is available.")
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        // The actions side by side, or one above the other when their
        // titles (in Russian, say) are wider than the inspector.
        GridLayout {
            id: actions
            readonly property bool fits: !openButton.visible
                                         || openButton.implicitWidth + copyButton.implicitWidth + columnSpacing <= column.width
            columns: fits ? 3 : 1
            columnSpacing: 8
            rowSpacing: 8
            Layout.fillWidth: true
            LiquidGhostButtonStyle {
                id: openButton
                objectName: "openSourceButton"
                visible: inspector.inspectorModel.canOpen
                text: qsTr("Open source")
                icon.name: "arrow.up.forward.app"
                Layout.fillWidth: !actions.fits
                onClicked: inspector.inspectorModel.openSource()
            }
            Item {
                visible: actions.fits
                Layout.fillWidth: true
            }
            LiquidGoldButtonStyle {
                id: copyButton
                objectName: "copyButton"
                enabled: inspector.inspectorModel.excerpt !== ""
                text: inspector.inspectorModel.copied ? qsTr("Copied") : qsTr("Copy excerpt")
                icon.name: inspector.inspectorModel.copied ? "checkmark" : "doc.on.doc"
                Layout.fillWidth: !actions.fits
                onClicked: inspector.inspectorModel.copyExcerpt()
            }
        }
    }
}
