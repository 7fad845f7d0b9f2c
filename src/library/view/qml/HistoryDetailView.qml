// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Library
import Quillmarsh.Ui

// One Library transcript beside the list: its header and action bar, the
// player, the video card, the find bar and the transcript, which shows as
// timed segments, as the lines holding find hits, as one block, or as the
// editor. The transcript can be dragged out as plain text.
Item {
    id: detail

    required property HistoryDetailViewModel viewModel
    // The action bar's and the player bar's models; without them the bars are left out.
    property TranscriptActionsModel actions: null
    property PlayerBarModel player: null

    readonly property int transcriptKind: viewModel.transcriptKind
    readonly property color accent: QuillmarshPalette.accent

    // Find hits are marked on the accent colour at 24 %.
    Binding {
        target: detail.viewModel
        property: "markColor"
        value: "rgba(%1,%2,%3,0.24)".arg(Math.round(detail.accent.r * 255)).arg(Math.round(detail.accent.g * 255))
                                     .arg(Math.round(detail.accent.b * 255))
    }

    // The edit is never saved by leaving; the Library stops being busy.
    Component.onDestruction: if (detail.viewModel) detail.viewModel.leave()

    // The transcript scrolls by the wheel and the scroll bar only: a mouse
    // drag on it takes the text out instead.
    function scroll(view, event) {
        const delta = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2;
        const top = view.originY - view.topMargin;
        const bottom = Math.max(top, view.originY + view.contentHeight + view.bottomMargin - view.height);
        view.contentY = Math.min(bottom, Math.max(top, view.contentY - delta));
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: QuillmarshPalette.hairline
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            objectName: "detailHeader"
            Layout.fillWidth: true
            Layout.margins: 18
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                SymbolImage {
                    objectName: "sourceSymbol"
                    systemName: detail.viewModel.sourceSymbol
                    size: 17
                    color: QuillmarshPalette.inkSecondary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "detailTitle"
                        Layout.fillWidth: true
                        text: detail.viewModel.title
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "detailFacts"
                        text: detail.viewModel.factsText
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                }
            }

            // The action bar, full or compact as the width allows.
            Loader {
                objectName: "actionBarSpot"
                Layout.fillWidth: true
                active: detail.actions !== null
                sourceComponent: TranscriptActionBar {
                    objectName: "actionBar"
                    viewModel: detail.actions
                }
            }
        }

        Divider {}

        // The player bar, with its own insets and divider.
        Loader {
            objectName: "playerBarSpot"
            Layout.fillWidth: true
            visible: detail.player !== null && detail.player.available
            active: detail.player !== null
            sourceComponent: PlayerBar {
                objectName: "playerBar"
                viewModel: detail.player
            }
        }

        // The inline translation card, drawn by the translation area, while a
        // Translate entry has chosen a target.
        Loader {
            id: translationCard
            objectName: "translationCardSpot"
            readonly property var menu: detail.actions !== null ? detail.actions.translation : null
            readonly property var card: menu !== null ? menu.card : null
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 10
            visible: card !== null && status === Loader.Ready
            opacity: visible ? 1 : 0
            Behavior on opacity {
                enabled: !Appearance.reduceMotion
                NumberAnimation { duration: 200 }
            }
            onCardChanged: {
                if (card !== null)
                    setSource(menu.cardComponent, {viewModel: card})
                else
                    source = ""
            }
        }

        VideoMetadataPanel {
            objectName: "videoMetadataPanel"
            visible: detail.viewModel.video.shown
            model: detail.viewModel.video
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 10
        }

        TranscriptFindBar {
            objectName: "findBar"
            visible: detail.viewModel.showsFindBar
            find: detail.viewModel.find
            Layout.fillWidth: true
        }
        Divider {
            visible: detail.viewModel.showsFindBar
        }

        Item {
            id: transcriptArea
            objectName: "transcriptArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            // The payload is always the whole text, whichever form shows it.
            Drag.dragType: Drag.Automatic
            Drag.supportedActions: Qt.CopyAction
            Drag.mimeData: ({ "text/plain": detail.viewModel.dragText })
            Drag.active: dragOut.active

            DragHandler {
                id: dragOut
                objectName: "transcriptDragOut"
                target: null
                enabled: detail.viewModel.dragText !== ""
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            }

            ScrollView {
                objectName: "transcriptEditor"
                visible: detail.transcriptKind === HistoryDetailViewModel.Editor
                anchors.fill: parent
                TextArea {
                    objectName: "transcriptEditorText"
                    text: detail.viewModel.editedText
                    onTextChanged: if (text !== detail.viewModel.editedText) detail.viewModel.editedText = text
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    padding: 18
                    background: null
                    implicitHeight: Math.max(320, contentHeight + topPadding + bottomPadding)
                    Accessible.name: qsTr("Transcript")
                }
            }

            ListView {
                id: segmentList
                objectName: "segmentList"
                visible: detail.transcriptKind === HistoryDetailViewModel.Segments
                anchors.fill: parent
                model: detail.viewModel.segments
                spacing: 12
                topMargin: 18
                bottomMargin: 18
                // Mouse drags take the transcript out; the wheel and the bar scroll.
                interactive: false
                reuseItems: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: SegmentRow {
                    x: 18
                    width: ListView.view.width - 36
                    tappable: detail.viewModel.playbackAvailable
                    tapHint: qsTr("Jump playback to this transcript segment")
                    onTapped: row => detail.viewModel.jumpToSegment(row)
                }
                WheelHandler {
                    onWheel: event => detail.scroll(segmentList, event)
                }
            }

            ListView {
                id: lineList
                objectName: "lineList"
                visible: detail.transcriptKind === HistoryDetailViewModel.Lines
                anchors.fill: parent
                model: detail.viewModel.lines
                spacing: 10
                topMargin: 18
                bottomMargin: 18
                interactive: false
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: Item {
                    id: line
                    required property string text
                    required property string richText
                    x: 18
                    width: ListView.view.width - 36
                    implicitHeight: lineText.implicitHeight
                    TextEdit {
                        id: lineText
                        objectName: "lineText"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: line.richText !== "" ? TextEdit.RichText : TextEdit.PlainText
                        text: line.richText !== "" ? line.richText : line.text
                        font.pixelSize: 13
                        color: QuillmarshPalette.ink
                    }
                }
                WheelHandler {
                    onWheel: event => detail.scroll(lineList, event)
                }
            }

            Flickable {
                id: wholeText
                objectName: "wholeText"
                visible: detail.transcriptKind === HistoryDetailViewModel.WholeText
                anchors.fill: parent
                contentHeight: wholeTextEdit.implicitHeight + 36
                interactive: false
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                TextEdit {
                    id: wholeTextEdit
                    x: 18
                    y: 18
                    width: wholeText.width - 36
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: detail.viewModel.plainText
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                }
                WheelHandler {
                    onWheel: event => detail.scroll(wholeText, event)
                }
            }
        }
    }

    // The find bar's step centres the row it reached.
    NumberAnimation {
        id: scrollAnimation
        property: "contentY"
        duration: 200
        easing.type: Easing.InOutQuad
    }
    Connections {
        target: detail.viewModel.find
        function onScrollRequested(row) {
            const list = detail.transcriptKind === HistoryDetailViewModel.Segments ? segmentList : lineList;
            const from = list.contentY;
            list.positionViewAtIndex(row, ListView.Center);
            if (Appearance.reduceMotion)
                return;
            scrollAnimation.stop();
            scrollAnimation.target = list;
            scrollAnimation.from = from;
            scrollAnimation.to = list.contentY;
            list.contentY = from;
            scrollAnimation.start();
        }
    }

    SubtitleEditorSheet {
        objectName: "subtitleEditorSheet"
        viewModel: detail.viewModel.subtitleEditor
    }
    // The dubbing sheet, drawn by the area that dubs when the build has it:
    // made on first use and opened with the item's recording; its own Close
    // and Escape dismiss it, which ends the detail's dubbing state.
    readonly property bool hasDubbingSheet: detail.viewModel.dubbingSheetComponent.toString() !== ""
    property var dubbingSheet: null
    function presentDubbing() {
        if (!dubbingSheet) {
            const component = Qt.createComponent(detail.viewModel.dubbingSheetComponent)
            if (component.status !== Component.Ready) {
                console.warn(component.errorString())
                detail.viewModel.closeDubbing()
                return
            }
            dubbingSheet = component.createObject(detail, {objectName: "dubbingSheet"})
            dubbingSheet.dismissed.connect(detail.viewModel.closeDubbing)
        }
        if (!dubbingSheet.visible)
            dubbingSheet.present(detail.viewModel.dubbingSourcePath, detail.viewModel.dubbingSourceLanguage)
    }
    Connections {
        target: detail.viewModel
        function onSheetsChanged() {
            if (detail.hasDubbingSheet && detail.viewModel.showDubbing)
                detail.presentDubbing()
        }
    }
    TranscriptSheet {
        objectName: "dubbingPlaceholder"
        shown: !detail.hasDubbingSheet && detail.viewModel.showDubbing
        systemImage: "person.wave.2"
        title: qsTr("Dubbing")
        message: qsTr("This tool is not part of this build.")
        closeTitle: qsTr("Close")
        onDismissed: detail.viewModel.closeDubbing()
    }
    // The brief's own sheet, drawn by the area that writes the brief; closing
    // it any way (its close button, Escape, a click beside it) stops the brief.
    QuillmarshPopup {
        id: meetingBriefSheet
        objectName: "meetingBriefSheet"

        readonly property bool hasSheet: detail.viewModel.meetingBriefSheetComponent.toString() !== ""
        readonly property bool shown: hasSheet && detail.viewModel.showMeetingBrief

        closePolicy: Popup.CloseOnPressOutside
        width: Math.min(implicitWidth, Math.max(0, (parent ? parent.width : implicitWidth) - 48), 760)
        height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : implicitHeight) - 48))
        onShownChanged: shown ? open() : close()
        Component.onCompleted: if (shown) open()
        onClosed: if (shown) detail.viewModel.closeMeetingBrief()

        contentItem: Loader {
            id: meetingBriefLoader
            objectName: "meetingBriefLoader"
            Component.onCompleted: if (meetingBriefSheet.hasSheet) {
                setSource(detail.viewModel.meetingBriefSheetComponent,
                          {viewModel: detail.viewModel.meetingBriefSheetViewModel});
            }
        }
        Connections {
            target: meetingBriefLoader.item
            ignoreUnknownSignals: true
            function onCloseRequested() { detail.viewModel.closeMeetingBrief() }
        }
    }
    TranscriptSheet {
        objectName: "meetingBriefPlaceholder"
        shown: !meetingBriefSheet.hasSheet && detail.viewModel.showMeetingBrief
        systemImage: "list.bullet.clipboard"
        title: qsTr("Meeting brief")
        message: qsTr("This tool is not part of this build.")
        closeTitle: qsTr("Close")
        onDismissed: detail.viewModel.closeMeetingBrief()
    }
}
