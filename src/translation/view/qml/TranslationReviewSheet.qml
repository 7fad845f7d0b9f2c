// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Translation
import Quillmarsh.Ui

// The side-by-side review of a translated document: the two file chips, the
// notices, the aligned rows (built only where they are seen) and the footer
// with Delete result, Close and Save changes. Escape is Close, which asks
// first while re-translated paragraphs are unsaved; Return saves. The sheet
// never closes by itself: only the review's own close request ends it.
QuillmarshPopup {
    id: sheet

    required property TranslationReviewModel viewModel

    readonly property real sheetWidth: Math.max(900, Math.min(1100, (parent ? parent.width : 900) - 60))
    readonly property real sheetHeight: Math.max(620, Math.min(820, (parent ? parent.height : 620) - 60))
    // The rows' share of the sheet: what the header, chips, notices and footer leave.
    readonly property real bodyHeight: Math.max(220, sheetHeight - 330)

    onOpened: sheet.viewModel.appeared()

    // A file chip: its title and the chosen file's name, or "Choose…".
    component FileChip: T.AbstractButton {
        id: chip
        property string title
        property string fileName
        focusPolicy: Qt.StrongFocus
        leftPadding: 10
        rightPadding: 10
        topPadding: 7
        bottomPadding: 7
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
        Accessible.role: Accessible.Button
        Accessible.name: title + ": " + (fileName !== "" ? fileName : qsTr("Choose…"))
        contentItem: RowLayout {
            spacing: 8
            SymbolImage {
                systemName: chip.fileName !== "" ? "doc.fill" : "plus.circle"
                size: 12
                color: chip.fileName !== "" ? QuillmarshPalette.accent : QuillmarshPalette.inkTertiary
                Accessible.ignored: true
            }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true
                Text {
                    text: chip.title
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1
                    color: QuillmarshPalette.inkTertiary
                }
                Text {
                    text: chip.fileName !== "" ? chip.fileName : qsTr("Choose…")
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideMiddle
                    color: chip.fileName !== "" ? QuillmarshPalette.ink : QuillmarshPalette.inkTertiary
                    opacity: chip.fileName !== "" ? 1 : 0.7
                    Layout.fillWidth: true
                }
            }
        }
        background: QuillmarshFunctionalGlassModifier {
            cornerRadius: 9
            tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.06)
            interactive: true
            active: chip.hovered || chip.down
            QuillmarshFocusRing { shown: chip.visualFocus; cornerRadius: 9 }
        }
    }
    // A notice line on a status surface.
    component Notice: QuillmarshStatusSurfaceModifier {
        id: notice
        property alias text: noticeText.text
        property string symbol
        property bool busy: false
        cornerRadius: 12
        Layout.fillWidth: true
        implicitHeight: noticeRow.implicitHeight + 16
        RowLayout {
            id: noticeRow
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 6
            Basic.BusyIndicator {
                visible: notice.busy
                running: visible
                implicitWidth: 14
                implicitHeight: 14
            }
            SymbolImage {
                visible: notice.symbol !== ""
                systemName: notice.symbol
                size: 11
                color: QuillmarshPalette.toneColors[notice.tone]
                Accessible.ignored: true
            }
            Text {
                id: noticeText
                font.pixelSize: 11
                color: QuillmarshPalette.ink
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    contentItem: QuillmarshSheetScaffold {
        sheetWidth: sheet.sheetWidth
        header: QuillmarshSheetHeader {
            systemImage: "text.book.closed.fill"
            tone: QuillmarshStatusTone.Information
            title: qsTr("Review translation")
            subtitle: qsTr("Source and translation side by side · fix single paragraphs")
        }
        content: ColumnLayout {
            spacing: 0

            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                Layout.bottomMargin: 10
                FileChip {
                    objectName: "sourceChip"
                    title: qsTr("Source file")
                    fileName: sheet.viewModel.sourceName
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: sheet.viewModel.pickSource()
                }
                SymbolImage {
                    systemName: "arrow.right"
                    size: 11
                    color: QuillmarshPalette.inkTertiary
                    opacity: 0.6
                    Accessible.ignored: true
                }
                FileChip {
                    objectName: "translatedChip"
                    title: qsTr("Translated file")
                    fileName: sheet.viewModel.translatedName
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: sheet.viewModel.pickTranslated()
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                Notice {
                    objectName: "loadingNotice"
                    visible: sheet.viewModel.isLoading
                    busy: true
                    tone: QuillmarshStatusTone.Information
                    text: qsTr("Loading files…")
                }
                Notice {
                    objectName: "countsNotice"
                    visible: sheet.viewModel.paragraphCountsDiffer
                    symbol: "exclamationmark.triangle.fill"
                    tone: QuillmarshStatusTone.Warning
                    text: sheet.viewModel.countsNotice
                }
                Notice {
                    objectName: "readOnlyNotice"
                    visible: sheet.viewModel.hasTranslated && !sheet.viewModel.isEditable
                    symbol: "lock.fill"
                    tone: QuillmarshStatusTone.Information
                    text: qsTr("Read-only: re-translate and save need a plain-text (.txt / .md) translation — an EPUB can't be rewritten from extracted text without breaking its structure.")
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: QuillmarshPalette.hairline
            }

            // The empty state.
            ColumnLayout {
                objectName: "reviewEmptyState"
                visible: sheet.viewModel.rowCount === 0
                spacing: 10
                Layout.fillWidth: true
                Layout.preferredHeight: sheet.bodyHeight
                Item { Layout.fillHeight: true }
                SymbolImage {
                    systemName: "rectangle.split.2x1"
                    size: 34
                    color: QuillmarshPalette.inkTertiary
                    opacity: 0.5
                    Layout.alignment: Qt.AlignHCenter
                    Accessible.ignored: true
                }
                Text {
                    text: qsTr("Pick a source file to begin — its translation is auto-detected from the translate/<lang>/ folder next to it.")
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkTertiary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.maximumWidth: 420
                    Layout.alignment: Qt.AlignHCenter
                }
                Item { Layout.fillHeight: true }
            }

            RowLayout {
                visible: sheet.viewModel.rowCount > 0
                spacing: 12
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                Repeater {
                    model: [qsTr("SOURCE"), qsTr("TRANSLATION")]
                    delegate: Text {
                        required property string modelData
                        text: modelData
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.letterSpacing: 2
                        color: QuillmarshPalette.inkTertiary
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                }
            }

            ListView {
                id: rows
                objectName: "reviewRows"
                visible: sheet.viewModel.rowCount > 0
                Layout.fillWidth: true
                Layout.preferredHeight: sheet.bodyHeight
                clip: true
                spacing: 8
                topMargin: 10
                bottomMargin: 10
                reuseItems: true
                model: sheet.viewModel.rows
                Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AlwaysOn }
                delegate: QuillmarshContentSurfaceModifier {
                    id: row
                    required property int index
                    required property string sourceText
                    required property string translatedText
                    required property bool canRetranslate
                    required property bool isRetranslating
                    objectName: "reviewRow"
                    width: ListView.view.width - 14
                    cornerRadius: 10
                    implicitHeight: cells.implicitHeight + 20

                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: "transparent"
                        border.width: 1
                        border.color: row.isRetranslating
                                      ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.5)
                                      : "transparent"
                    }
                    RowLayout {
                        id: cells
                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 12
                        TextEdit {
                            id: sourceCell
                            text: row.sourceText
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            font.pixelSize: 12
                            color: QuillmarshPalette.ink
                            opacity: 0.88
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            QuillmarshFocusRing { textField: sourceCell; cornerRadius: 4 }
                        }
                        ColumnLayout {
                            spacing: 6
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.alignment: Qt.AlignTop
                            HoverHandler { id: cellHover }
                            TextEdit {
                                id: translatedCell
                                text: row.translatedText
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                font.pixelSize: 12
                                color: QuillmarshPalette.ink
                                opacity: 0.88
                                Layout.fillWidth: true
                                QuillmarshFocusRing { textField: translatedCell; cornerRadius: 4 }
                            }
                            T.AbstractButton {
                                id: retranslate
                                objectName: "retranslateButton"
                                visible: row.canRetranslate
                                enabled: sheet.viewModel.canRetranslate
                                focusPolicy: Qt.StrongFocus
                                padding: 2
                                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                                opacity: sheet.viewModel.retranslatingRow >= 0 && !row.isRetranslating ? 0.35 : 0.9
                                Accessible.role: Accessible.Button
                                Accessible.name: qsTr("Re-translate")
                                // A disabled button gets no hover: the cell says why instead.
                                Basic.ToolTip.text: sheet.viewModel.retranslateToolTip
                                Basic.ToolTip.visible: cellHover.hovered && sheet.viewModel.retranslateToolTip !== ""
                                onClicked: sheet.viewModel.retranslateRow(row.index)
                                contentItem: RowLayout {
                                    spacing: 5
                                    Basic.BusyIndicator {
                                        visible: row.isRetranslating
                                        running: visible
                                        implicitWidth: 12
                                        implicitHeight: 12
                                    }
                                    SymbolImage {
                                        visible: !row.isRetranslating
                                        systemName: "arrow.triangle.2.circlepath"
                                        size: 10
                                        color: QuillmarshPalette.accent
                                        Accessible.ignored: true
                                    }
                                    Text {
                                        text: row.isRetranslating ? qsTr("Translating…") : qsTr("Re-translate")
                                        font.pixelSize: 10
                                        color: QuillmarshPalette.accent
                                    }
                                }
                                background: QuillmarshFocusRing { shown: retranslate.visualFocus; cornerRadius: 4 }
                            }
                        }
                    }
                }
            }
        }
        footer: RowLayout {
            spacing: 10
            Text {
                objectName: "targetLine"
                visible: sheet.viewModel.isEditable
                text: sheet.viewModel.targetLine
                font.pixelSize: 10
                color: QuillmarshPalette.inkTertiary
            }
            Item { Layout.fillWidth: true }
            QuillmarshDestructiveButtonStyle {
                objectName: "deleteResultButton"
                visible: sheet.viewModel.hasTranslated
                text: qsTr("Delete result")
                role: ButtonRole.Destructive
                enabled: sheet.viewModel.canDelete
                Basic.ToolTip.text: sheet.viewModel.deleteHelp
                Basic.ToolTip.visible: hovered
                onClicked: sheet.viewModel.showDeleteConfirm = true
            }
            LiquidGhostButtonStyle {
                objectName: "closeReviewButton"
                text: qsTr("Close")
                role: ButtonRole.Cancel
                onClicked: sheet.viewModel.requestClose()
            }
            LiquidGoldButtonStyle {
                objectName: "saveChangesButton"
                visible: sheet.viewModel.isEditable
                text: qsTr("Save changes")
                isDefaultAction: true
                enabled: sheet.viewModel.canSave
                onClicked: sheet.viewModel.saveChanges()
            }
        }
    }

    ConfirmationDialog {
        objectName: "deleteResultConfirmation"
        wanted: sheet.viewModel.showDeleteConfirm
        title: qsTr("Delete translated result?")
        message: qsTr("Generated translations and their verified resume records will move to the Trash. Original files and glossaries are kept.")
        actionTitle: qsTr("Move to Trash")
        onAccepted: sheet.viewModel.confirmDeletion()
        onDismissed: if (sheet.viewModel.showDeleteConfirm) sheet.viewModel.showDeleteConfirm = false
    }
    ConfirmationDialog {
        objectName: "discardConfirmation"
        wanted: sheet.viewModel.showCloseConfirm
        title: qsTr("Discard unsaved changes?")
        message: qsTr("You re-translated paragraphs but haven't saved the file yet.")
        actionTitle: qsTr("Discard")
        onAccepted: sheet.viewModel.confirmDiscard()
        onDismissed: if (sheet.viewModel.showCloseConfirm) sheet.viewModel.cancelDiscard()
    }
    QuillmarshPopup {
        id: errorAlert
        objectName: "reviewErrorAlert"
        readonly property bool wanted: sheet.viewModel.hasError
        onWantedChanged: wanted ? open() : close()
        onClosed: if (sheet.viewModel.hasError) sheet.viewModel.dismissError()
        contentItem: QuillmarshSheetScaffold {
            sheetWidth: 420
            header: QuillmarshSheetHeader {
                systemImage: "exclamationmark.triangle.fill"
                tone: QuillmarshStatusTone.Warning
                title: qsTr("Error")
                subtitle: sheet.viewModel.errorText
            }
            footer: RowLayout {
                Item { Layout.fillWidth: true }
                LiquidGoldButtonStyle {
                    objectName: "reviewErrorOk"
                    text: qsTr("OK")
                    role: ButtonRole.Cancel
                    isDefaultAction: true
                    onClicked: errorAlert.close()
                }
            }
        }
    }
}
