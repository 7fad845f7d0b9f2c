// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui

// A developer aid, not a screen of the application: every shared component in
// the current theme, for looking at and for the rendering tool
// (scripts/render-qml). Its texts are sample texts and are not translated.
Item {
    id: gallery

    implicitWidth: 1180
    implicitHeight: page.implicitHeight + 64

    component SectionTitle: Text {
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.8
        color: QuillmarshPalette.inkTertiary
        Layout.topMargin: 6
    }

    component Caption: Text {
        font.pixelSize: 11
        color: QuillmarshPalette.inkFaint
    }

    component Swatch: ColumnLayout {
        property string name
        property color swatch
        spacing: 4
        Rectangle {
            implicitWidth: 96
            implicitHeight: 40
            radius: 8
            color: parent.swatch
            border.width: 0.75
            border.color: QuillmarshPalette.hairline
        }
        Text {
            text: parent.name
            font.pixelSize: 11
            font.weight: Font.Medium
            color: QuillmarshPalette.inkSecondary
        }
        Caption {
            text: parent.swatch.toString().toUpperCase()
        }
    }

    LiquidGlassAppBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        id: page
        x: 32
        y: 32
        width: gallery.width - 64
        spacing: 14

        QuillmarshSectionHeading {
            title: "Quillmarsh.Ui gallery — " + (Appearance.dark ? "dark" : "light") + " theme"
            subtitle: "Developer aid: every shared component as the views draw it. Rendered by scripts/render-qml."
            systemImage: "paintbrush"
            Layout.fillWidth: true
        }

        SectionTitle { text: "Palette" }
        GridLayout {
            columns: 9
            columnSpacing: 14
            rowSpacing: 10
            Swatch { name: "ink"; swatch: QuillmarshPalette.ink }
            Swatch { name: "inkSecondary"; swatch: QuillmarshPalette.inkSecondary }
            Swatch { name: "inkTertiary"; swatch: QuillmarshPalette.inkTertiary }
            Swatch { name: "inkFaint"; swatch: QuillmarshPalette.inkFaint }
            Swatch { name: "accent"; swatch: QuillmarshPalette.accent }
            Swatch { name: "teal"; swatch: QuillmarshPalette.teal }
            Swatch { name: "danger"; swatch: QuillmarshPalette.danger }
            Swatch { name: "success"; swatch: QuillmarshPalette.success }
            Swatch { name: "violet"; swatch: QuillmarshPalette.violet }
            Swatch { name: "gold"; swatch: QuillmarshPalette.gold }
            Swatch { name: "onAccent"; swatch: QuillmarshPalette.onAccent }
            Swatch { name: "canvas"; swatch: QuillmarshPalette.canvas }
            Swatch { name: "canvasRaised"; swatch: QuillmarshPalette.canvasRaised }
            Swatch { name: "surface"; swatch: QuillmarshPalette.surface }
            Swatch { name: "surfaceHigh"; swatch: QuillmarshPalette.surfaceHigh }
            Swatch { name: "surfaceRaised"; swatch: QuillmarshPalette.surfaceRaised }
            Swatch { name: "hairline"; swatch: QuillmarshPalette.hairline }
            Swatch { name: "midnight"; swatch: QuillmarshPalette.midnight }
            Swatch { name: "skyGlow"; swatch: QuillmarshPalette.skyGlow }
            Swatch { name: "violetGlow"; swatch: QuillmarshPalette.violetGlow }
            Swatch { name: "tealGlow"; swatch: QuillmarshPalette.tealGlow }
        }

        SectionTitle { text: "Button styles — normal, pressed, disabled" }
        GridLayout {
            columns: 4
            columnSpacing: 14
            rowSpacing: 10
            Caption { text: "LiquidGoldButtonStyle"; Layout.preferredWidth: 230 }
            LiquidGoldButtonStyle { text: "Start transcription"; icon.name: "waveform" }
            LiquidGoldButtonStyle { text: "Pressed"; down: true }
            LiquidGoldButtonStyle { text: "Disabled"; enabled: false }

            Caption { text: "LiquidGhostButtonStyle" }
            LiquidGhostButtonStyle { text: "Choose files…"; icon.name: "folder" }
            LiquidGhostButtonStyle { text: "Pressed"; down: true }
            LiquidGhostButtonStyle { text: "Delete"; role: ButtonRole.Destructive }

            Caption { text: "QuillmarshCompactGhostButtonStyle" }
            QuillmarshCompactGhostButtonStyle { text: "Copy"; icon.name: "doc.on.doc"; tint: QuillmarshPalette.ink }
            QuillmarshCompactGhostButtonStyle { text: "Teal tint"; tint: QuillmarshPalette.teal }
            QuillmarshCompactGhostButtonStyle { text: "Disabled"; enabled: false }

            Caption { text: "QuillmarshDestructiveButtonStyle" }
            QuillmarshDestructiveButtonStyle { text: "Delete transcript"; icon.name: "trash" }
            QuillmarshDestructiveButtonStyle { text: "Pressed"; down: true }
            QuillmarshDestructiveButtonStyle { text: "Disabled"; enabled: false }

            Caption { text: "QuillmarshActionButtonStyle" }
            QuillmarshActionButtonStyle { text: "Regular"; icon.name: "square.and.arrow.up" }
            QuillmarshActionButtonStyle { text: "Regular destructive"; role: ButtonRole.Destructive }
            RowLayout {
                spacing: 8
                QuillmarshActionButtonStyle { text: "Small"; controlSize: ControlSize.Small }
                QuillmarshActionButtonStyle { text: "Small destructive"; controlSize: ControlSize.Small; role: ButtonRole.Destructive }
            }
        }

        SectionTitle { text: "Icon button styles" }
        RowLayout {
            spacing: 14
            QuillmarshPrimaryIconButtonStyle { icon.name: "arrow.up"; font.pixelSize: 16 }
            QuillmarshPrimaryIconButtonStyle { icon.name: "arrow.up"; font.pixelSize: 16; down: true }
            QuillmarshPrimaryIconButtonStyle { icon.name: "arrow.up"; font.pixelSize: 16; enabled: false }
            Item { implicitWidth: 10 }
            QuillmarshNeutralIconButtonStyle { icon.name: "xmark"; size: 20; font.pixelSize: 10 }
            QuillmarshNeutralIconButtonStyle { icon.name: "gearshape"; size: 34; font.pixelSize: 15 }
            QuillmarshNeutralIconButtonStyle { icon.name: "doc.on.doc"; size: 42; font.pixelSize: 16 }
            QuillmarshNeutralIconButtonStyle { icon.name: "pencil"; size: 34; font.pixelSize: 15; enabled: false }
            Item { implicitWidth: 10 }
            QuillmarshDestructiveIconButtonStyle { icon.name: "trash"; size: 34; font.pixelSize: 15 }
            QuillmarshDestructiveIconButtonStyle { icon.name: "stop.fill"; size: 42; font.pixelSize: 16 }
            Item { implicitWidth: 10 }
            Caption { text: "unknown symbol →" }
            QuillmarshNeutralIconButtonStyle { icon.name: "no.such.symbol"; size: 34; font.pixelSize: 15 }
        }

        SectionTitle { text: "Tones, notice icons and surfaces" }
        RowLayout {
            spacing: 14
            Repeater {
                model: [
                    { tone: QuillmarshStatusTone.Information, symbol: "info.circle.fill", name: "information" },
                    { tone: QuillmarshStatusTone.Success, symbol: "checkmark.circle.fill", name: "success" },
                    { tone: QuillmarshStatusTone.Warning, symbol: "exclamationmark.triangle.fill", name: "warning" },
                    { tone: QuillmarshStatusTone.Danger, symbol: "exclamationmark.octagon.fill", name: "danger" }
                ]
                QuillmarshStatusSurfaceModifier {
                    required property var modelData
                    tone: modelData.tone
                    cornerRadius: 14
                    padding: 12
                    Layout.fillWidth: true
                    RowLayout {
                        spacing: 10
                        QuillmarshNoticeIcon { systemName: modelData.symbol; tone: modelData.tone }
                        ColumnLayout {
                            spacing: 2
                            Text { text: "Status surface"; font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                            Caption { text: "tone " + modelData.name }
                        }
                    }
                }
            }
        }
        RowLayout {
            spacing: 14
            QuillmarshContentSurfaceModifier {
                cornerRadius: 18
                padding: 14
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 4
                    Text { text: "Content surface"; font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                    Caption { text: "surface fill, hairline border, radius 18" }
                }
            }
            QuillmarshFunctionalGlassModifier {
                cornerRadius: 12
                padding: 14
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 4
                    Text { text: "Functional glass"; font.pixelSize: 13; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                    Caption { text: Appearance.reduceTransparency ? "reduce transparency: opaque" : "translucent, no tint" }
                }
            }
            QuillmarshFunctionalGlassModifier {
                cornerRadius: 999
                tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.10)
                interactive: true
                leftPadding: 14
                rightPadding: 14
                topPadding: 8
                bottomPadding: 8
                Text { text: "Glass capsule, accent tint"; font.pixelSize: 12; font.weight: Font.Medium; color: QuillmarshPalette.ink }
            }
            QuillmarshStatusCapsule { text: "3 running" }
            QuillmarshStatusCapsule {
                Rectangle { implicitWidth: 8; implicitHeight: 8; radius: 4; color: QuillmarshPalette.success }
                T.Label { text: "Ready"; color: QuillmarshPalette.ink }
            }
        }

        SectionTitle { text: "Section headings, progress bar and text fields" }
        RowLayout {
            spacing: 28
            ColumnLayout {
                spacing: 16
                Layout.preferredWidth: 360
                QuillmarshSectionHeading {
                    title: "Models & Quality"
                    subtitle: "Local models are checked by size and checksum before they are used."
                    systemImage: "cpu"
                    Layout.fillWidth: true
                }
                QuillmarshSectionHeading {
                    title: "Heading without a symbol or subtitle"
                    Layout.fillWidth: true
                }
                GoldProgressBar { Layout.fillWidth: true; implicitHeight: 3 }
                Caption { text: Appearance.reduceMotion ? "GoldProgressBar (reduce motion: resting in the middle)" : "GoldProgressBar" }
            }
            ColumnLayout {
                spacing: 10
                Layout.preferredWidth: 300
                QuillmarshTextFieldStyle { placeholderText: "Search transcripts"; Layout.fillWidth: true }
                QuillmarshTextFieldStyle { text: "Focused field"; focus: true; Layout.fillWidth: true }
                QuillmarshTextFieldStyle { text: "Disabled field"; enabled: false; Layout.fillWidth: true }
            }
        }

        SectionTitle { text: "Sheet scaffold and sheet header" }
        QuillmarshSheetScaffold {
            sheetWidth: 540
            header: QuillmarshSheetHeader {
                systemImage: "square.and.arrow.up"
                tone: QuillmarshStatusTone.Information
                title: "Export transcript"
                subtitle: "Choose the formats to write next to the source file. Long subtitles are shortened in the middle when a line limit is set."
                subtitleLineLimit: 1
                trailing: QuillmarshNeutralIconButtonStyle { icon.name: "xmark"; size: 30; font.pixelSize: 13 }
            }
            content: ColumnLayout {
                spacing: 12
                QuillmarshSectionHeading {
                    title: "Formats"
                    subtitle: "Plain text, subtitles (SRT) and Markdown."
                    Layout.fillWidth: true
                }
                QuillmarshTextFieldStyle { placeholderText: "File name"; Layout.fillWidth: true }
                QuillmarshStatusSurfaceModifier {
                    tone: QuillmarshStatusTone.Warning
                    cornerRadius: 12
                    padding: 10
                    Layout.fillWidth: true
                    Text {
                        text: "A file with this name exists and will be replaced."
                        font.pixelSize: 12
                        color: QuillmarshPalette.ink
                    }
                }
            }
            footer: RowLayout {
                spacing: 10
                Item { Layout.fillWidth: true }
                LiquidGhostButtonStyle { text: "Cancel"; role: ButtonRole.Cancel }
                LiquidGoldButtonStyle { text: "Export" }
            }
        }
    }
}
