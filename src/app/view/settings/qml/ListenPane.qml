// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The Listen & Ask pane: what Listen hears, the Ask chord, the Ask engine,
// the assistant's autonomy, the read-aloud voice, web search and deep
// research, the wake word, the source library and tips. Every control writes
// its setting at once.
Basic.ScrollView {
    id: pane

    required property ListenPaneModel viewModel
    readonly property var settings: viewModel.settings

    contentWidth: availableWidth

    Component.onCompleted: pane.viewModel.paneShown()
    Component.onDestruction: pane.viewModel.paneHidden()

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        implicitHeight: 1
        color: QuillmarshPalette.hairline
    }
    component Caption: Text {
        font.pixelSize: 12
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
    }
    // A switch bound to one setting of the store, by its property name.
    component BoundSwitch: SettingSwitch {
        required property string setting
        checked: pane.settings[setting]
        onToggled: pane.settings[setting] = checked
        onText: qsTr("On")
        offText: qsTr("Off")
    }
    // One row of an inline picker: a check mark on the current choice.
    component ChoiceRow: T.AbstractButton {
        id: choice
        required property string label
        required property bool current
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        implicitHeight: 28
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checked: current
        contentItem: RowLayout {
            spacing: 8
            SymbolImage {
                systemName: choice.current ? "largecircle.fill.circle" : "circle"
                size: 14
                color: choice.current ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                opacity: choice.enabled ? 1 : 0.4
                Accessible.ignored: true
            }
            Text {
                text: choice.label
                font.pixelSize: 13
                color: choice.enabled ? QuillmarshPalette.ink : QuillmarshPalette.inkTertiary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        background: QuillmarshFocusRing { shown: choice.visualFocus; cornerRadius: 6 }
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
                title: qsTr("Listen & Ask")
                systemImage: "ear"
                Layout.fillWidth: true
            }

            // 1. Ask anywhere
            BrandSection {
                objectName: "askAnywhereSection"
                visible: pane.viewModel.assistantOn
                title: qsTr("Ask anywhere")
                Layout.fillWidth: true

                BrandRow {
                    icon: "keyboard"
                    title: qsTr("Global Ask shortcut")
                    subtitle: qsTr("Global keyboard chord that summons the compact Ask overlay.")
                    Layout.fillWidth: true

                    RowLayout {
                        spacing: 8
                        QuillmarshStatusCapsule {
                            Basic.Label {
                                objectName: "askChord"
                                text: pane.viewModel.askChord
                                font.family: "monospace"
                                font.weight: Font.DemiBold
                                color: QuillmarshPalette.ink
                            }
                        }
                        // Not made at all without the Hotkeys pane.
                        Loader {
                            active: pane.viewModel.canOpenHotkeys
                            sourceComponent: LiquidGhostButtonStyle {
                                objectName: "changeInHotkeysButton"
                                text: qsTr("Change in Hotkeys")
                                onClicked: pane.viewModel.openSettingsSection("hotkeys")
                            }
                        }
                    }
                }
            }

            // 2. What Listen hears
            BrandSection {
                objectName: "hearingSection"
                title: qsTr("What Listen hears")
                Layout.fillWidth: true

                BrandRow {
                    icon: "speaker.wave.2"
                    title: qsTr("System audio")
                    subtitle: qsTr("Everything this computer plays — video, podcasts, calls.")
                    Layout.fillWidth: true
                    BoundSwitch { objectName: "systemAudioSwitch"; setting: "listenCaptureSystem"; accessibleTitle: qsTr("System audio") }
                }
                Divider {}
                BrandRow {
                    icon: "mic"
                    title: qsTr("Microphone")
                    subtitle: qsTr("Your own voice and the room — for meetings in person.")
                    Layout.fillWidth: true
                    BoundSwitch { objectName: "microphoneSwitch"; setting: "listenCaptureMic"; accessibleTitle: qsTr("Microphone") }
                }
                Divider {}
                // Answers come from Ask, which needs the assistant: while it
                // is off the switch shows off and waits, the stored choice kept.
                BrandRow {
                    icon: "books.vertical"
                    title: qsTr("Use the Source Library")
                    subtitle: pane.viewModel.assistantOn
                              ? qsTr("When a tracked source matches what you are watching, answers use its full transcript, not only what was captured.")
                              : qsTr("Applies once the AI Assistant is on.")
                    Layout.fillWidth: true
                    BoundSwitch {
                        objectName: "useLibrarySwitch"
                        enabled: pane.viewModel.assistantOn
                        checked: pane.viewModel.assistantOn && pane.settings.listenUseLibrary
                        setting: "listenUseLibrary"
                        accessibleTitle: qsTr("Use the Source Library")
                    }
                }
                Caption {
                    objectName: "fallbackCaption"
                    visible: !pane.settings.listenCaptureSystem && !pane.settings.listenCaptureMic
                    text: qsTr("Both off — Listen falls back to system audio.")
                }
            }

            // 3. Ask engine
            BrandSection {
                objectName: "askEngineSection"
                visible: pane.viewModel.showsAskEngine
                title: qsTr("Ask engine")
                Layout.fillWidth: true

                Caption {
                    text: qsTr("Quillmarsh runs the selected local AI directly inside the app. No separate server or helper application is required.")
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Accessible.name: qsTr("Ask engine")
                    Accessible.description: pane.viewModel.askModelAccessibleValue
                    Repeater {
                        model: pane.viewModel.askModelRows
                        delegate: ChoiceRow {
                            required property int index
                            required property string modelData
                            label: modelData
                            current: index === pane.viewModel.askModelIndex
                            enabled: pane.viewModel.askModelAllowed[index] === true
                            onClicked: pane.viewModel.selectAskModel(index)
                        }
                    }
                }
                Caption {
                    objectName: "downloadLine"
                    visible: text.length > 0
                    text: pane.viewModel.downloadLine
                    color: QuillmarshPalette.accent
                }
            }

            // 4. Assistant actions
            BrandSection {
                objectName: "assistantActionsSection"
                visible: pane.viewModel.assistantOn
                title: qsTr("Assistant actions")
                Layout.fillWidth: true

                Caption {
                    text: qsTr("The Assistant can do work for you — transcribe, translate, batch a channel, search the Library, read aloud, run Listen Mode. Choose how much it may do before asking. Network access and file writes always ask.")
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Accessible.name: qsTr("Assistant actions")
                    Accessible.description: pane.viewModel.autonomyAccessibleValue
                    Repeater {
                        model: pane.viewModel.autonomyRows
                        delegate: ChoiceRow {
                            required property int index
                            required property string modelData
                            label: modelData
                            current: index === pane.viewModel.autonomyIndex
                            onClicked: pane.viewModel.autonomyIndex = index
                        }
                    }
                }
                Caption {
                    objectName: "actionLogLine"
                    visible: text.length > 0
                    text: pane.viewModel.actionLogLine
                }
            }

            // 5. Read-aloud voice
            BrandSection {
                objectName: "readAloudSection"
                title: qsTr("Read-aloud voice")
                Layout.fillWidth: true

                BrandRow {
                    icon: "bubble.left.and.bubble.right"
                    title: qsTr("Speak Ask answers aloud")
                    subtitle: pane.viewModel.assistantOn
                              ? qsTr("When you ask a question (by voice or typed) while listening to audio/video, the answer is read back automatically using the voice below.")
                              : qsTr("Applies once the AI Assistant is on.")
                    Layout.fillWidth: true
                    BoundSwitch {
                        objectName: "speakAnswersSwitch"
                        enabled: pane.viewModel.assistantOn
                        checked: pane.viewModel.assistantOn && pane.settings.speakAskAnswers
                        setting: "speakAskAnswers"
                        accessibleTitle: qsTr("Speak Ask answers aloud")
                    }
                }
                Divider {}
                BrandRow {
                    icon: "speaker.wave.2.bubble.left"
                    title: qsTr("Voice engine")
                    subtitle: pane.viewModel.voiceEngineSubtitle
                    Layout.fillWidth: true

                    RowLayout {
                        spacing: 8
                        SettingsChoiceButton {
                            objectName: "voiceEngineMenu"
                            visible: pane.viewModel.detail
                            Layout.preferredWidth: 150
                            choices: pane.viewModel.voiceEngineRows
                            currentIndex: pane.viewModel.voiceEngineIndex
                            onChosen: index => pane.viewModel.selectVoiceEngine(index)
                            Accessible.name: qsTr("Voice engine")
                            Accessible.description: pane.viewModel.voiceEngineSubtitle
                        }
                        LiquidGhostButtonStyle {
                            text: qsTr("Choose in Models & Quality")
                            onClicked: pane.viewModel.openSettingsSection("models")
                        }
                    }
                }
                Divider {}
                BrandRow {
                    icon: "play.circle"
                    title: qsTr("Test voice")
                    subtitle: pane.viewModel.testVoiceSubtitle
                    Layout.fillWidth: true

                    RowLayout {
                        spacing: 8
                        GoldProgressBar {
                            visible: pane.viewModel.localVoiceLoading
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 4
                        }
                        LiquidGoldButtonStyle {
                            objectName: "testVoiceButton"
                            text: pane.viewModel.speaking ? qsTr("Stop") : qsTr("Test")
                            enabled: !pane.viewModel.localVoiceLoading
                            onClicked: pane.viewModel.testVoice()
                        }
                    }
                }
            }

            // 6. Web search
            BrandSection {
                objectName: "webSearchSection"
                visible: pane.viewModel.assistantOn
                title: qsTr("Web search (optional)")
                Layout.fillWidth: true

                BrandRow {
                    icon: "globe"
                    title: qsTr("Allow the assistant to search the web")
                    subtitle: qsTr("When a question needs fresh data, the assistant may propose a web search. Every query is shown for approval before anything leaves this computer.")
                    Layout.fillWidth: true
                    BoundSwitch { setting: "allowWebSearch"; accessibleTitle: qsTr("Allow the assistant to search the web") }
                }
                ColumnLayout {
                    objectName: "backendBlock"
                    visible: pane.settings.allowWebSearch
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Text {
                        objectName: "backendLine"
                        text: pane.viewModel.backendLine
                        font.pixelSize: 12
                        color: QuillmarshPalette.inkSecondary
                    }
                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true
                        Text {
                            text: qsTr("Brave API key:")
                            font.pixelSize: 12
                            color: QuillmarshPalette.inkSecondary
                        }
                        QuillmarshTextFieldStyle {
                            objectName: "braveKeyField"
                            Layout.fillWidth: true
                            echoMode: TextInput.Password
                            placeholderText: qsTr("optional — improves search quality")
                            // Read once: the keychain publishes a save a moment
                            // later, which must not reset what is being typed.
                            Component.onCompleted: text = pane.settings.braveSearchAPIKey
                            Accessible.name: qsTr("Brave API key:")
                            onTextEdited: pane.settings.braveSearchAPIKey = text
                        }
                    }
                    Text {
                        text: qsTr("Get a free key (2000 queries/mo) on the Brave Search API website.")
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                        opacity: 0.6
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                Loader {
                    objectName: "deepResearchLoader"
                    active: pane.settings.developerMode
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: DeepSearchBlock { paneModel: pane.viewModel }
                }
                BrandRow {
                    icon: "safari"
                    title: qsTr("Track browser tabs")
                    subtitle: qsTr("Reads the frontmost tab's URL and title so Ask can link what you are watching. Nothing leaves this computer; turn this off to stop polling.")
                    Layout.fillWidth: true
                    BoundSwitch { setting: "trackBrowserTabs"; accessibleTitle: qsTr("Track browser tabs") }
                }
            }

            // 7. Voice trigger
            BrandSection {
                objectName: "voiceTriggerSection"
                visible: pane.viewModel.assistantOn
                title: qsTr("Voice trigger")
                Layout.fillWidth: true

                BrandRow {
                    icon: "mic.and.signal.meter"
                    title: qsTr("Hands-free wake word")
                    subtitle: qsTr("Say «Quillmarsh, …» or «Квиллмарш, …» followed by your question. Quillmarsh captures the next ~6 seconds and asks automatically.")
                    Layout.fillWidth: true
                    SettingSwitch {
                        objectName: "wakeWordSwitch"
                        checked: pane.settings.voiceTriggerEnabled
                        onToggled: pane.viewModel.setWakeWordListening(checked)
                        accessibleTitle: qsTr("Hands-free wake word")
                        onText: qsTr("On")
                        offText: qsTr("Off")
                    }
                }
                Text {
                    objectName: "wakeWordStatus"
                    text: pane.viewModel.wakeWordStatus
                    visible: text.length > 0
                    font.pixelSize: 11
                    color: pane.viewModel.wakeWordActive ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                    opacity: pane.viewModel.wakeWordActive ? 1 : 0.7
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                }
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Text {
                        text: qsTr("Wake words:")
                        font.pixelSize: 12
                        color: QuillmarshPalette.inkSecondary
                    }
                    QuillmarshTextFieldStyle {
                        objectName: "wakeWordsField"
                        Layout.fillWidth: true
                        font.family: "monospace"
                        placeholderText: qsTr("comma-separated")
                        text: pane.settings.voiceTriggerWordsRaw
                        Accessible.name: qsTr("Wake words:")
                        // Every keystroke is stored; the listener reads the words itself.
                        onTextEdited: pane.settings.voiceTriggerWordsRaw = text
                    }
                }
            }

            // 8. Source Library
            BrandSection {
                objectName: "sourceLibrarySection"
                visible: pane.viewModel.assistantOn
                title: qsTr("Source Library")
                Layout.fillWidth: true

                Caption {
                    text: qsTr("Paste a video / podcast URL — Quillmarsh pre-fetches the transcript in the background. When you start watching and hit Ask, it answers based on the FULL source, not just what Listen Mode caught.")
                    opacity: 0.85
                }
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    QuillmarshTextFieldStyle {
                        objectName: "sourceLinkField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("https://www.youtube.com/watch?v=… or any media URL")
                        text: pane.viewModel.newSourceURL
                        Accessible.name: qsTr("Source Library")
                        onTextEdited: pane.viewModel.newSourceURL = text
                        onAccepted: pane.viewModel.addTrackedSource()
                    }
                    LiquidGoldButtonStyle {
                        objectName: "addSourceButton"
                        text: qsTr("Add")
                        icon.name: "plus"
                        enabled: pane.viewModel.newSourceURL.length > 0
                        onClicked: pane.viewModel.addTrackedSource()
                    }
                }
                RowLayout {
                    objectName: "autoDetectRow"
                    visible: pane.settings.trackBrowserTabs
                    spacing: 8
                    Layout.leftMargin: 8
                    BoundSwitch {
                        setting: "sourceAutoDetectBrowser"
                        accessibleTitle: qsTr("Auto-detect active browser tab (YouTube, Vimeo, …)")
                    }
                    Text {
                        text: qsTr("Auto-detect active browser tab (YouTube, Vimeo, …)")
                        font.pixelSize: 12
                        color: QuillmarshPalette.inkSecondary
                    }
                }
                Text {
                    objectName: "noSources"
                    visible: sourceRows.count === 0
                    text: qsTr("No sources tracked yet.")
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    opacity: 0.6
                    Layout.topMargin: 4
                    Layout.leftMargin: 8
                }
                Repeater {
                    id: sourceRows
                    model: pane.viewModel.sources
                    delegate: TrackedSourceRow {
                        paneModel: pane.viewModel
                        Layout.fillWidth: true
                    }
                }
            }

            // 6-8 while the assistant is off
            QuillmarshStatusSurfaceModifier {
                objectName: "assistantOffNotice"
                visible: !pane.viewModel.assistantOn
                tone: QuillmarshStatusTone.Information
                cornerRadius: 16
                padding: 12
                Layout.fillWidth: true

                RowLayout {
                    width: parent.width
                    spacing: 12
                    QuillmarshNoticeIcon {
                        systemName: "sparkles"
                        tone: QuillmarshStatusTone.Information
                        Layout.alignment: Qt.AlignTop
                    }
                    Text {
                        text: qsTr("Ask, web search, wake word and the Source Library need the AI Assistant — turn it on in Settings → Models & Quality.")
                        font.pixelSize: 12
                        color: QuillmarshPalette.inkSecondary
                        opacity: 0.85
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    LiquidGhostButtonStyle {
                        text: qsTr("Open Models & Quality")
                        onClicked: pane.viewModel.openSettingsSection("models")
                    }
                }
            }

            // 9. Tips
            BrandSection {
                objectName: "tipsSection"
                title: qsTr("Tips")
                Layout.fillWidth: true

                Repeater {
                    model: pane.viewModel.tips
                    delegate: RowLayout {
                        required property string modelData
                        spacing: 8
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        Rectangle {
                            Layout.preferredWidth: 4
                            Layout.preferredHeight: 4
                            Layout.topMargin: 6
                            Layout.alignment: Qt.AlignTop
                            radius: 2
                            color: Qt.alpha(QuillmarshPalette.accent, 0.7)
                        }
                        Text {
                            text: modelData
                            font.pixelSize: 12
                            color: QuillmarshPalette.inkSecondary
                            opacity: 0.85
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
