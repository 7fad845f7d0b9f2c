// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Transcribe
import Quillmarsh.Ui

// The Automation pane: the watched folder and its status, the channel
// subscriptions, automatic export, video comments and a note on recording
// meetings. Every control writes its setting at once; a typed folder path is
// handed over on Return or when the field loses focus.
Basic.ScrollView {
    id: pane

    required property AutomationPaneModel viewModel

    contentWidth: availableWidth

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        implicitHeight: 1
        color: QuillmarshPalette.hairline
    }
    component Description: Text {
        // Plain: the comments file's name holds "<title>".
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
    }
    component FolderField: QuillmarshTextFieldStyle {
        Layout.fillWidth: true
        Layout.preferredHeight: 38
        leftPadding: 12
        rightPadding: 12
    }
    component RowSwitch: SettingSwitch {
        required property string setting
        checked: pane.viewModel.settings[setting]
        onToggled: pane.viewModel.settings[setting] = checked
        onText: qsTr("On")
        offText: qsTr("Off")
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
                title: qsTr("Automation")
                systemImage: "gearshape.2"
                Layout.fillWidth: true
            }
            BrandSection {
                objectName: "watchedFolderSection"
                title: qsTr("Watched Folder")
                Layout.fillWidth: true

                Description {
                    text: qsTr("Drop audio/video into this folder and Quillmarsh transcribes it automatically.")
                }
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8

                    FolderField {
                        id: watchedField
                        objectName: "watchedFolderField"
                        text: pane.viewModel.watchedFolderPath
                        placeholderText: qsTr("Not set")
                        Accessible.name: qsTr("Watched Folder")
                        // Only a finished path is handed over: Return, Enter
                        // or leaving the field.
                        onEditingFinished: pane.viewModel.applyTypedWatchedFolder(text)
                    }
                    LiquidGhostButtonStyle {
                        objectName: "chooseWatchedFolderButton"
                        text: qsTr("Choose…")
                        onClicked: watchedChooser.open()
                    }
                }
                Text {
                    objectName: "pathProblem"
                    visible: text !== ""
                    text: pane.viewModel.pathProblem
                    font.pixelSize: 12
                    color: QuillmarshPalette.danger
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                }
                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8

                    QuillmarshSwitch {
                        objectName: "watchSwitch"
                        enabled: pane.viewModel.canWatch
                        checked: pane.viewModel.watchEnabled
                        onToggled: pane.viewModel.watchEnabled = checked
                        Accessible.name: qsTr("Watch this folder")
                        Accessible.description: pane.viewModel.watchHelp
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Text {
                            text: qsTr("Watch this folder")
                            font.pixelSize: 13
                            color: QuillmarshPalette.ink
                            opacity: pane.viewModel.canWatch ? 1 : 0.55
                            Layout.fillWidth: true
                        }
                        Text {
                            objectName: "watchHelp"
                            text: pane.viewModel.watchHelp
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkTertiary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
                RowLayout {
                    objectName: "watchStatus"
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.bottomMargin: 4

                    readonly property bool watching: pane.viewModel.statusTone === QuillmarshStatusTone.Success

                    Rectangle {
                        implicitWidth: 7
                        implicitHeight: 7
                        radius: 3.5
                        color: parent.watching ? QuillmarshPalette.success : QuillmarshPalette.inkTertiary
                    }
                    Text {
                        objectName: "statusText"
                        text: pane.viewModel.statusText
                        font.pixelSize: 11
                        color: parent.watching ? QuillmarshPalette.success : QuillmarshPalette.inkSecondary
                    }
                    Text {
                        objectName: "lastActivity"
                        visible: pane.viewModel.lastActivity !== ""
                        text: "· " + pane.viewModel.lastActivity
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkTertiary
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        Layout.fillWidth: true
                    }
                    Item {
                        visible: pane.viewModel.lastActivity === ""
                        Layout.fillWidth: true
                    }
                }
            }
            BrandSection {
                objectName: "channelsSection"
                title: qsTr("Channel subscriptions")
                visible: pane.viewModel.channels !== null
                Layout.fillWidth: true

                Loader {
                    active: pane.viewModel.channels !== null
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    sourceComponent: Component {
                        SubscribedChannelsSection {
                            viewModel: pane.viewModel.channels
                        }
                    }
                }
            }
            BrandSection {
                objectName: "autoExportSection"
                title: qsTr("Auto-Export")
                Layout.fillWidth: true

                Description {
                    text: qsTr("After a file is transcribed, save TXT/SRT to the target folder automatically.")
                }
                BrandRow {
                    icon: "doc.text"
                    title: "TXT"
                    subtitle: qsTr("Plain text transcript")
                    Layout.fillWidth: true
                    RowSwitch { objectName: "txtSwitch"; setting: "autoExportTXT"; accessibleTitle: "TXT" }
                }
                Divider {}
                BrandRow {
                    icon: "captions.bubble"
                    title: "SRT"
                    subtitle: qsTr("Subtitles with timecodes")
                    Layout.fillWidth: true
                    RowSwitch { objectName: "srtSwitch"; setting: "autoExportSRT"; accessibleTitle: "SRT" }
                }
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.bottomMargin: 4

                    FolderField {
                        objectName: "exportFolderField"
                        text: pane.viewModel.settings.autoExportFolderPath
                        placeholderText: qsTr("Default: ~/Documents/Quillmarsh")
                        Accessible.name: qsTr("Export") + " · " + qsTr("Folder")
                        onTextEdited: pane.viewModel.settings.autoExportFolderPath = text
                    }
                    LiquidGhostButtonStyle {
                        objectName: "chooseExportFolderButton"
                        text: qsTr("Choose…")
                        onClicked: exportChooser.open()
                    }
                }
            }
            BrandSection {
                objectName: "commentsSection"
                title: qsTr("Video Comments")
                Layout.fillWidth: true

                Description {
                    text: qsTr("When transcribing a video by URL, also download its comment thread and save it as \"<title> — comments.txt\" next to the transcript.")
                }
                BrandRow {
                    icon: "text.bubble"
                    title: qsTr("Download comments")
                    subtitle: qsTr("YouTube and other supported sites")
                    Layout.fillWidth: true
                    RowSwitch {
                        objectName: "commentsSwitch"
                        setting: "downloadComments"
                        accessibleTitle: qsTr("Download comments")
                    }
                }
                Divider { visible: pane.viewModel.settings.downloadComments }
                BrandRow {
                    objectName: "commentLimitRow"
                    visible: pane.viewModel.settings.downloadComments
                    icon: "number.square"
                    title: qsTr("Comment limit")
                    subtitle: qsTr("Top-sorted. 0 = all (huge on viral videos)")
                    Layout.fillWidth: true

                    QuillmarshTextFieldStyle {
                        id: limitField
                        objectName: "commentLimitField"
                        implicitWidth: 90
                        implicitHeight: 36
                        leftPadding: 10
                        rightPadding: 10
                        horizontalAlignment: TextInput.AlignRight
                        text: pane.viewModel.commentsCapText
                        Accessible.name: qsTr("Comment limit")
                        onEditingFinished: {
                            if (!pane.viewModel.setCommentsCapText(text))
                                text = pane.viewModel.commentsCapText
                        }
                    }
                }
            }
            BrandSection {
                objectName: "meetingsSection"
                title: qsTr("Meetings & app audio")
                Layout.fillWidth: true

                Description {
                    text: qsTr("Record Zoom, Teams, any app or everything this computer plays from the Dictate screen (Meetings & app audio). The sound comes straight from the desktop's sound server, so there is no permission to grant; recordings are transcribed and saved to the Library.")
                    Layout.margins: 12
                }
            }
        }
    }

    FolderDialog {
        id: watchedChooser
        onAccepted: pane.viewModel.chooseWatchedFolder(selectedFolder)
    }
    FolderDialog {
        id: exportChooser
        onAccepted: pane.viewModel.chooseExportFolder(selectedFolder)
    }
}
