// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The whole body of a modal sheet: the header band, the content and the footer
// band, separated by hairline dividers, on the window backdrop, with rounded
// corners and a hairline border. Bands span the full width; their contents are
// inset by 22 points. `sheetWidth` fixes the width (the height stays free);
// `minWidth` and `minHeight` are lower bounds, and a stack narrower than the
// sheet is centred in it. Each is absent (null) by default; with all three
// absent the sheet takes the size of its content plus its paddings. There is no
// scroll view: content that can grow brings its own.
Item {
    id: root

    property var sheetWidth: null
    property var minWidth: null
    property var minHeight: null
    property Component header
    property Component content
    property Component footer

    readonly property bool hasFixedWidth: typeof sheetWidth === "number"
    readonly property real naturalWidth: Math.max(headerBand.implicitWidth, contentBand.implicitWidth,
                                                  footerBand.implicitWidth)

    implicitWidth: Math.max(typeof minWidth === "number" ? minWidth : 0,
                            hasFixedWidth ? sheetWidth : naturalWidth)
    implicitHeight: Math.max(typeof minHeight === "number" ? minHeight : 0, stack.implicitHeight)
    clip: true

    component Band: Item {
        id: band
        property alias sourceComponent: loader.sourceComponent
        property real leftPadding: 22
        property real rightPadding: 22
        property real topPadding: 0
        property real bottomPadding: 0

        implicitWidth: loader.implicitWidth + leftPadding + rightPadding
        implicitHeight: loader.height + topPadding + bottomPadding

        Loader {
            id: loader
            x: band.leftPadding
            y: band.topPadding
            width: Math.max(0, band.width - band.leftPadding - band.rightPadding)
        }
    }

    component Divider: Item {
        implicitHeight: 1
        // The standard separator line, with the hairline laid over it.
        Rectangle {
            anchors.fill: parent
            color: Appearance.dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.10)
        }
        Rectangle {
            anchors.fill: parent
            color: QuillmarshPalette.hairline
        }
    }

    LiquidGlassAppBackground {
        objectName: "backdrop"
        anchors.fill: parent
        cornerRadius: 18
    }

    Column {
        id: stack
        objectName: "stack"
        width: root.hasFixedWidth ? root.sheetWidth : root.width
        x: (root.width - width) / 2
        y: Math.max(0, (root.height - implicitHeight) / 2)

        Band {
            id: headerBand
            objectName: "headerBand"
            width: stack.width
            topPadding: 20
            bottomPadding: 16
            sourceComponent: root.header
        }
        Divider {
            objectName: "headerDivider"
            width: stack.width
        }
        Band {
            id: contentBand
            objectName: "contentBand"
            width: stack.width
            topPadding: 18
            bottomPadding: 18
            sourceComponent: root.content
        }
        Divider {
            objectName: "footerDivider"
            width: stack.width
        }
        Band {
            id: footerBand
            objectName: "footerBand"
            width: stack.width
            topPadding: 16
            bottomPadding: 16
            sourceComponent: root.footer
        }
    }

    Rectangle {
        objectName: "sheetBorder"
        anchors.fill: parent
        radius: 18
        color: "transparent"
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }
}
