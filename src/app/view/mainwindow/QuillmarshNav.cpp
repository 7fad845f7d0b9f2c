// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuillmarshNav.h"

namespace qm {

namespace {

// Keeps the fixed texts of the main window's sections in one constant table and answers lookups
// from it. Going from a section to a text is a direct index by enum value, while going from a raw
// string back to a section scans the rows. The title, subtitle and screen name of home are decided
// by the assistant switch before the table is reached, so those cells of the home row are not
// read. Texts come back untranslated.
struct NavRow {
    QuillmarshNav nav;
    const char16_t* raw;
    const char16_t* title;
    const char16_t* subtitle;
    const char16_t* symbol;
    const char16_t* screen;
};

// The home row's texts depend on the assistant switch and are chosen below.
constexpr std::array<NavRow, 8> rows{{
    {QuillmarshNav::home, u"home", u"", u"", u"bubble.left.and.text.bubble.right.fill", u""},
    {QuillmarshNav::transcribe, u"transcribe", u"Transcribe",
     u"Transcribe, translate, create subtitles or dub audio and video", u"waveform", u"transcribe"},
    {QuillmarshNav::translate, u"translate", u"Translate", u"Text, documents, subtitles", u"globe", u"translate"},
    {QuillmarshNav::record, u"record", u"Dictate", u"Voice instead of the keyboard", u"mic.fill", u"dictate"},
    {QuillmarshNav::subtitles, u"subtitles", u"Subtitles",
     u"Subtitle editor \u00b7 translation \u00b7 dubbing \u00b7 floating captions", u"captions.bubble.fill",
     u"subtitles"},
    {QuillmarshNav::activity, u"activity", u"Activity", u"Everything running right now", u"bolt.fill", u"activity"},
    {QuillmarshNav::library, u"library", u"Library", u"Folders, recordings, transcripts and translations",
     u"folder.fill", u"library"},
    {QuillmarshNav::settings, u"settings", u"Settings", u"Behaviour, hotkeys and automation", u"gearshape.fill",
     u"settings"},
}};

// The enum value is the index, so the rows must stand in the order of the enumerators: translate
// has the value 2 and reads the third row. A new section needs its row at the same position, or
// sections would show each other's texts.
const NavRow& rowOf(QuillmarshNav nav)
{
    return rows[static_cast<std::size_t>(nav)];
}

} // namespace

QString navRawValue(QuillmarshNav nav)
{
    return QString::fromUtf16(rowOf(nav).raw);
}

std::optional<QuillmarshNav> navFromRawValue(const QString& raw)
{
    for (const NavRow& row : rows) {
        if (raw == QString::fromUtf16(row.raw))
            return row.nav;
    }
    return std::nullopt;
}

QString navTitle(QuillmarshNav nav, bool assistantEnabled)
{
    if (nav == QuillmarshNav::home)
        return assistantEnabled ? QStringLiteral("Assistant") : QStringLiteral("Home");
    return QString::fromUtf16(rowOf(nav).title);
}

QString navSubtitle(QuillmarshNav nav, bool assistantEnabled)
{
    if (nav == QuillmarshNav::home) {
        return assistantEnabled
                   ? QStringLiteral("Chat with the assistant \u2014 just ask in your own words")
                   : QStringLiteral("Home \u2014 the assistant is off (turn it on in Models & Quality)");
    }
    return QString::fromUtf16(rowOf(nav).subtitle);
}

QString navSymbol(QuillmarshNav nav)
{
    return QString::fromUtf16(rowOf(nav).symbol);
}

// Not interchangeable with the raw value: the record section has the raw value "record" but the
// screen name "dictate".
QString navScreenName(QuillmarshNav nav, bool assistantEnabled)
{
    if (nav == QuillmarshNav::home)
        return assistantEnabled ? QStringLiteral("assistant") : QStringLiteral("home");
    return QString::fromUtf16(rowOf(nav).screen);
}

} // namespace qm
