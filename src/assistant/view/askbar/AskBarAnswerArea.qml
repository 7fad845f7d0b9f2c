// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The middle of the Ask card: four questions to try before anything is asked;
// afterwards the question, then the answer (or the thinking bubble, the error
// card or the clarifying choices) with the answer's citations, and a row of
// actions under it.
Item {
    id: area

    required property AskBarViewModel viewModel
    required property AskOverlayModel overlay
    // Asks the card to put the cursor back in the question field.
    signal focusQuestionRequested()

    readonly property bool idle: overlay.isIdle
    // The second item of the conversation, by the first rule that holds.
    readonly property string shownItem: viewModel.isThinking && viewModel.answer === "" && viewModel.clarifyOptions.length === 0 ? "thinking"
                                      : viewModel.hasError ? "error"
                                      : viewModel.clarifyOptions.length > 0 ? "clarify"
                                      : viewModel.answer !== "" ? "answer" : ""

    function startOver() {
        area.viewModel.clear()
        area.focusQuestionRequested()
    }

    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: QuillmarshPalette.hairline
        opacity: 0.2
    }

    ColumnLayout {
        objectName: "askSuggestions"
        visible: area.idle
        anchors { left: parent.left; right: parent.right; top: divider.bottom; margins: 14 }
        spacing: 8
        Text {
            text: qsTr("TRY ASKING")
            color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g, QuillmarshPalette.inkSecondary.b, 0.6)
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 2
        }
        Repeater {
            model: area.overlay.suggestions
            delegate: AskBarGlassButton {
                id: suggestion
                required property string modelData
                required property int index
                objectName: "askSuggestion"
                function notePlacement() {
                    const names = ["say", "summarize", "points", "explain"];
                    area.overlay.notePlacement("suggestion " + names[index],
                                               suggestion.mapToItem(null, 0, 0, suggestion.width, suggestion.height));
                }
                onWidthChanged: Qt.callLater(notePlacement)
                onYChanged: Qt.callLater(notePlacement)
                Layout.fillWidth: true
                symbol: "sparkle"
                symbolColor: QuillmarshPalette.accent
                label: modelData
                labelColor: QuillmarshPalette.ink
                labelSize: 13
                gap: 10
                cornerRadius: 12
                sidePadding: 12
                endPadding: 9
                fillsWidth: true
                onClicked: area.overlay.askSuggestion(modelData)
            }
        }
    }

    ColumnLayout {
        visible: !area.idle
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: parent.bottom }
        spacing: 0

        Flickable {
            id: flick
            objectName: "askConversation"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: conversation.implicitHeight + 28
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: Basic.ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

            NumberAnimation on contentY {
                id: scrollToAnswer
                running: false
                duration: Appearance.reduceMotion ? 0 : 150
                easing.type: Easing.OutQuad
            }

            ColumnLayout {
                id: conversation
                x: 14
                y: 14
                width: flick.width - 28
                spacing: 10

                AskBarBubble {
                    objectName: "askQuestionBubble"
                    visible: area.viewModel.question !== ""
                    Layout.fillWidth: true
                    tone: QuillmarshPalette.inkSecondary
                    fromAssistant: false
                    body: area.viewModel.question
                }
                AskBarBubble {
                    objectName: "askThinkingBubble"
                    visible: area.shownItem === "thinking"
                    Layout.fillWidth: true
                    tone: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.7)
                    body: qsTr("Thinking…")
                }
                QuillmarshStatusSurfaceModifier {
                    objectName: "askErrorCard"
                    visible: area.shownItem === "error"
                    Layout.fillWidth: true
                    tone: QuillmarshStatusTone.Danger
                    cornerRadius: 14
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 10
                    bottomPadding: 10
                    RowLayout {
                        width: parent.width
                        spacing: 10
                        QuillmarshNoticeIcon {
                            Layout.alignment: Qt.AlignTop
                            systemName: "exclamationmark.triangle.fill"
                            tone: QuillmarshStatusTone.Danger
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 3
                            Text {
                                text: "QUILLMARSH"
                                color: QuillmarshPalette.danger
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                font.letterSpacing: 1.2
                            }
                            TextEdit {
                                objectName: "askErrorText"
                                Layout.fillWidth: true
                                text: area.overlay.shownError
                                readOnly: true
                                selectByMouse: true
                                activeFocusOnPress: false
                                wrapMode: TextEdit.Wrap
                                textFormat: TextEdit.PlainText
                                color: QuillmarshPalette.ink
                                font.pixelSize: 14
                            }
                        }
                    }
                }
                QuillmarshStatusSurfaceModifier {
                    objectName: "askClarifyCard"
                    visible: area.shownItem === "clarify"
                    Layout.fillWidth: true
                    tone: QuillmarshStatusTone.Information
                    cornerRadius: 14
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 10
                    bottomPadding: 10
                    RowLayout {
                        width: parent.width
                        spacing: 10
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 26
                            implicitHeight: 26
                            radius: 13
                            color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.14)
                            SymbolImage { anchors.centerIn: parent; systemName: "questionmark"; size: 11; color: QuillmarshPalette.accent }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                text: "QUILLMARSH · " + qsTr("clarify")
                                color: QuillmarshPalette.accent
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                font.letterSpacing: 1.2
                            }
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("To answer precisely — what do you mean?")
                                color: QuillmarshPalette.ink
                                font.pixelSize: 13
                                wrapMode: Text.Wrap
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                Repeater {
                                    model: area.viewModel.clarifyOptions
                                    delegate: Basic.AbstractButton {
                                        id: choice
                                        required property string modelData
                                        required property int index
                                        objectName: "askClarifyOption"
                                        Layout.fillWidth: true
                                        implicitHeight: choiceRow.implicitHeight + 14
                                        hoverEnabled: true
                                        focusPolicy: Qt.StrongFocus
                                        Accessible.name: modelData
                                        onClicked: area.viewModel.chooseClarifyOption(modelData)
                                        background: Item {
                                            QuillmarshFunctionalGlassModifier {
                                                anchors.fill: parent
                                                cornerRadius: 10
                                                tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.07)
                                                interactive: true
                                                active: choice.hovered || choice.pressed
                                            }
                                            QuillmarshFocusRing { shown: choice.visualFocus; cornerRadius: 10 }
                                        }
                                        contentItem: Item {
                                            RowLayout {
                                                id: choiceRow
                                                x: 10
                                                width: choice.width - 20
                                                anchors.verticalCenter: parent.verticalCenter
                                                spacing: 8
                                                Rectangle {
                                                    implicitWidth: 18
                                                    implicitHeight: 18
                                                    radius: 9
                                                    color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.14)
                                                    Text {
                                                        anchors.centerIn: parent
                                                        text: choice.index + 1
                                                        color: QuillmarshPalette.accent
                                                        font.pixelSize: 11
                                                        font.weight: Font.Bold
                                                        font.family: "monospace"
                                                    }
                                                }
                                                Text {
                                                    textFormat: Text.PlainText
                                                    Layout.fillWidth: true
                                                    text: choice.modelData
                                                    color: QuillmarshPalette.ink
                                                    font.pixelSize: 13
                                                    wrapMode: Text.Wrap
                                                }
                                                SymbolImage {
                                                    systemName: "chevron.right"
                                                    size: 10
                                                    color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g, QuillmarshPalette.inkSecondary.b, 0.6)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                ColumnLayout {
                    id: answerCard
                    objectName: "answer"
                    visible: area.shownItem === "answer"
                    Layout.fillWidth: true
                    spacing: 8
                    AskBarBubble {
                        objectName: "askAnswerBubble"
                        Layout.fillWidth: true
                        tone: QuillmarshPalette.accent
                        body: area.viewModel.displayAnswer
                    }
                    // The answer's citation chips go here, lined up with the
                    // text past the avatar; shown only for a finished answer
                    // whose citations passed the current validation.
                    Item {
                        objectName: "askCitationSlot"
                        visible: !area.viewModel.isThinking && area.viewModel.hasValidatedCitations
                        Layout.fillWidth: true
                        Layout.leftMargin: 36
                        implicitHeight: citationStrip.implicitHeight

                        AssistantCitationView {
                            id: citationStrip
                            width: parent.width
                            stripModel: area.overlay.citationStrip
                        }
                    }
                }
            }
        }

        RowLayout {
            objectName: "askActions"
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8
            Item { Layout.fillWidth: true }
            AskBarGlassButton {
                objectName: "askReadAloud"
                visible: area.viewModel.answer !== ""
                symbol: area.overlay.isSpeaking ? "stop.fill" : "speaker.wave.2.fill"
                label: area.overlay.isSpeaking ? qsTr("Stop") : qsTr("Read aloud")
                foreground: area.overlay.isSpeaking ? QuillmarshPalette.danger : QuillmarshPalette.accent
                tint: area.overlay.isSpeaking
                      ? Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g, QuillmarshPalette.danger.b, 0.08)
                      : Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.06)
                onClicked: area.overlay.toggleReadAloud()
            }
            AskBarGlassButton {
                objectName: "askCopy"
                visible: area.viewModel.answer !== ""
                symbol: "doc.on.doc"
                label: qsTr("Copy")
                onClicked: area.overlay.copyAnswer()
            }
            AskBarGlassButton {
                objectName: "askNew"
                symbol: "plus.circle"
                label: qsTr("New")
                toolTip: qsTr("Clear and ask another question")
                onClicked: area.startOver()
            }
        }
    }

    // Whenever the answer text is replaced, its bottom edge comes into view.
    Connections {
        target: area.viewModel
        function onAnswerChanged() { Qt.callLater(area.scrollAnswerIntoView) }
    }
    function scrollAnswerIntoView() {
        if (!answerCard.visible)
            return
        const bottom = conversation.y + answerCard.y + answerCard.height + 14
        const target = Math.max(0, Math.min(bottom - flick.height, flick.contentHeight - flick.height))
        if (target <= flick.contentY)
            return
        scrollToAnswer.to = target
        scrollToAnswer.restart()
    }
}
