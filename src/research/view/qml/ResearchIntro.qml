// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Ui

// What the detail column shows while no research is selected.
ColumnLayout {
    objectName: "researchIntro"
    spacing: 14

    Item { implicitHeight: 10 }
    SymbolImage {
        Layout.leftMargin: 24
        systemName: "text.book.closed"
        size: 36
        color: QuillmarshPalette.accent
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        text: qsTr("Build a collection you can trace back to its sources.")
        wrapMode: Text.Wrap
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        text: qsTr("Import your texts, choose a topic and sources, then create research. Each saved passage keeps its exact wording, source location, surrounding context, and your notes.")
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        text: qsTr("A full scan reviews all extracted text. It cannot guarantee finding every indirect connection. Extraction and OCR may omit content; check important passages against the original.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
}
