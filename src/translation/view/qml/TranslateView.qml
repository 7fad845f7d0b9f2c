// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// The translate section: the mode switch and the active mode's card in a
// scroll area, the run bar under it in files mode, a drop target over the
// whole view, the model sheet and the two confirmations. The window draws
// the header and the background around it.
Item {
    id: view

    required property TranslateViewModel viewModel

    implicitWidth: 680
    implicitHeight: 560

    Component.onCompleted: view.viewModel.appear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Basic.ScrollView {
            id: scroll
            objectName: "translateScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

            ColumnLayout {
                id: column
                x: Math.max(24, (scroll.availableWidth - width) / 2)
                width: Math.min(900, scroll.availableWidth - 48)
                spacing: 24
                Item { implicitHeight: 20 - column.spacing }

                // --- mode switch ---
                QuillmarshContentSurfaceModifier {
                    Layout.fillWidth: true
                    cornerRadius: 18
                    padding: 6
                    Accessible.name: qsTr("Translation workspace")
                    RowLayout {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: [
                                { raw: "text", title: qsTr("Text"), subtitle: qsTr("Paste and translate"), symbol: "text.bubble" },
                                { raw: "files", title: qsTr("Files and folders"), subtitle: qsTr("Translate documents, books and subtitles"), symbol: "doc.on.doc" }
                            ]
                            delegate: Basic.AbstractButton {
                                id: mode
                                required property var modelData
                                readonly property bool selected: (modelData.raw === "files") === view.viewModel.filesMode
                                objectName: "mode-" + modelData.raw
                                PlacementNote { target: mode; part: "mode " + mode.modelData.raw; sink: view.viewModel }
                                Layout.fillWidth: true
                                implicitHeight: 48
                                hoverEnabled: true
                                focusPolicy: Qt.StrongFocus
                                Accessible.name: modelData.title
                                Accessible.description: selected ? qsTr("Selected") : qsTr("Not selected")
                                Accessible.checked: selected
                                onClicked: view.viewModel.selectMode(modelData.raw)
                                background: Item {
                                    QuillmarshFunctionalGlassModifier {
                                        anchors.fill: parent
                                        cornerRadius: 14
                                        interactive: true
                                        tint: mode.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
                                                            : "transparent"
                                    }
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 14
                                        color: "transparent"
                                        border.width: 0.75
                                        border.color: mode.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.34)
                                                                    : "transparent"
                                    }
                                    QuillmarshFocusRing { anchors.fill: parent; shown: mode.visualFocus; cornerRadius: 14 }
                                }
                                contentItem: Item {
                                    RowLayout {
                                        anchors.fill: parent
                                        anchors.leftMargin: 13
                                        anchors.rightMargin: 13
                                        spacing: 10
                                        SymbolImage {
                                            systemName: mode.modelData.symbol
                                            size: 13
                                            color: mode.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                                        }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 1
                                            Text { text: mode.modelData.title; font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                                            Text {
                                                Layout.fillWidth: true
                                                text: mode.modelData.subtitle
                                                font.pixelSize: 10
                                                color: QuillmarshPalette.inkTertiary
                                                elide: Text.ElideRight
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // --- the active mode's card ---
                QuillmarshContentSurfaceModifier {
                    objectName: "modeCard"
                    Layout.fillWidth: true
                    cornerRadius: 20
                    padding: 18
                    Loader {
                        width: parent.width
                        sourceComponent: view.viewModel.filesMode ? filesCard : textCard
                    }
                }
                Item { implicitHeight: 24 - column.spacing }
            }
        }

        QuillmarshFunctionalGlassModifier {
            objectName: "runBar"
            visible: view.viewModel.filesMode
            Layout.fillWidth: true
            Layout.maximumWidth: 900
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 10
            Layout.bottomMargin: 14
            cornerRadius: 18
            interactive: true
            tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.035)
            leftPadding: 18
            rightPadding: 18
            topPadding: 12
            bottomPadding: 12
            FilesDock {
                width: parent.width
                // A window of 800 pixels or less leaves the section too little
                // height for the form beside every readiness item.
                compact: view.height < 720
                model: view.viewModel.dock
                sink: view.viewModel
            }
        }
    }

    Component {
        id: textCard
        QuickTextPanel { viewModel: view.viewModel }
    }
    Component {
        id: filesCard
        FilesSection { viewModel: view.viewModel }
    }

    // --- drops from anywhere over the view ---
    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => {
            drag.accepted = drag.hasUrls
            view.viewModel.isDropTargeted = drag.hasUrls
        }
        onExited: view.viewModel.isDropTargeted = false
        onDropped: drop => {
            view.viewModel.isDropTargeted = false
            if (!drop.hasUrls)
                return
            view.viewModel.addDroppedUrls(drop.urls)
            drop.accept(Qt.CopyAction)
        }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 8
        radius: 18
        color: "transparent"
        border.width: 2.5
        border.color: QuillmarshPalette.accent
        opacity: view.viewModel.isDropTargeted ? 1 : 0
        Behavior on opacity { enabled: !Appearance.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }

    // --- the model sheet: one controller per showing ---
    Loader {
        id: sheetLoader
        // Made once the view is in its window, which the sheet opens over.
        active: view.viewModel.showModelDownload && view.viewModel.canDownloadModels && view.Window.window !== null
        onLoaded: item.open()
        sourceComponent: ModelDownloadSheet {
            objectName: "modelSheet"
            controller: view.viewModel.makeModelDownloadController()
            onClosed: view.viewModel.showModelDownload = false
            Connections {
                target: controller
                function onCloseRequested() { view.viewModel.showModelDownload = false }
            }
        }
    }

    // --- the side-by-side review: one review per showing ---
    Loader {
        id: reviewLoader
        active: view.viewModel.review !== null && view.Window.window !== null
        onLoaded: item.open()
        sourceComponent: TranslationReviewSheet {
            objectName: "reviewSheet"
            viewModel: view.viewModel.review
        }
    }

    // --- confirmations ---
    ConfirmationDialog {
        objectName: "clearConfirmation"
        wanted: view.viewModel.quick.confirmClearQuickText
        title: qsTr("Clear text and translation?")
        message: qsTr("The text and translation in this workspace will be cleared. Exported files are kept.")
        actionTitle: qsTr("Clear")
        onAccepted: view.viewModel.quick.clearQuickText()
        onDismissed: view.viewModel.quick.confirmClearQuickText = false
    }
    ConfirmationDialog {
        objectName: "deleteResultConfirmation"
        wanted: view.viewModel.quick.confirmDeleteQuickResult
        title: qsTr("Delete translation result?")
        message: qsTr("Only the translation in this workspace will be removed. The source text is kept.")
        actionTitle: qsTr("Delete result")
        onAccepted: view.viewModel.quick.deleteQuickResult()
        onDismissed: view.viewModel.quick.confirmDeleteQuickResult = false
    }
}
