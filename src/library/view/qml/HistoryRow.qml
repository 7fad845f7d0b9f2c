// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// One transcript of the library list: the source badge, the name with its
// kind pill, two lines of preview (or, while searching, the passage around
// the first hit with the hit in bold accent) and the language and date.
Item {
    id: row

    required property string title
    required property string badge
    required property string kind
    required property string preview
    required property string dateLine
    required property bool hasSnippet
    required property string snippetBefore
    required property string snippetHit
    required property string snippetAfter
    required property bool indented
    required property bool selected

    implicitHeight: content.implicitHeight + 10

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: QuillmarshPalette.accent
        opacity: row.selected ? 0.16 : 0
    }

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 5
        anchors.leftMargin: row.indented ? 6 : 0
        spacing: 10

        // The badge: 32 × 32 on the accent at 13 %.
        Rectangle {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignTop
            radius: 9
            color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.13)
            Text {
                objectName: "rowBadge"
                anchors.centerIn: parent
                text: row.badge
                textFormat: Text.PlainText
                font.pixelSize: 9
                font.weight: Font.Black
                color: QuillmarshPalette.accent
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    objectName: "rowTitle"
                    text: row.title
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                    // Beside a wide kind pill (a Russian or Spanish kind) the
                    // name takes a second line instead of shrinking to a few letters.
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.alignment: Qt.AlignTop
                }
                Rectangle {
                    implicitWidth: kindText.implicitWidth + 16
                    implicitHeight: kindText.implicitHeight + 5
                    Layout.leftMargin: 4
                    Layout.alignment: Qt.AlignTop
                    radius: height / 2
                    color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
                    Text {
                        id: kindText
                        anchors.centerIn: parent
                        text: row.kind
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.accent
                    }
                }
            }

            // The pieces of the snippet arrive escaped; only the hit's styling is markup.
            Text {
                objectName: "rowPreview"
                text: row.hasSnippet
                      ? row.snippetBefore + "<b><font color=\"" + QuillmarshPalette.accent + "\">" + row.snippetHit
                        + "</font></b>" + row.snippetAfter
                      : row.preview
                textFormat: row.hasSnippet ? Text.StyledText : Text.PlainText
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Text {
                objectName: "rowDate"
                text: row.dateLine
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: QuillmarshPalette.inkTertiary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }
}
