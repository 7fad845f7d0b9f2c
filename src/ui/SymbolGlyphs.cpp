// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SymbolGlyphs.h"

#include "core/QuillmarshLog.h"

#include <QHash>
#include <QSet>

#include <mutex>

namespace qm {

namespace {

// Translates the symbol names used by the views into one-character strings to be drawn in the icon
// font. A constant table is the single source: the lookup hash is built from it on first use, and
// the list of names is read straight from it. A request goes through `glyph`, which tries the hash
// and otherwise logs the name once and answers with the neutral placeholder. The hash is not
// changed after it is built, while the set of names already reported is shared, changing state
// behind a mutex.
struct SymbolGlyph {
    // The lookup key, matched exactly and with case. It is read as Latin-1, so names have to stay
    // within that character set.
    const char* systemName; // the symbol name views use
    const char* iconName;   // the Material Icons glyph drawn for it
    // The lookup carries this value and not the icon name, so showing a different picture means
    // changing the number here. One UTF-16 unit holds it, which limits the table to code points up
    // to 0xffff; the present entries all lie in Unicode's private use area.
    char16_t codepoint;     // that glyph's code point in the icon font
};

// Every symbol name the views use, with the closest Material Icons glyph.
constexpr SymbolGlyph glyphTable[] = {
    {"accessibility", "accessibility", 0xe84e},
    {"app.badge", "app_registration", 0xef40},
    {"apps.iphone", "apps", 0xe5c3},
    {"arrow.clockwise", "refresh", 0xe5d5},
    {"arrow.clockwise.circle", "refresh", 0xe5d5},
    {"arrow.clockwise.circle.fill", "refresh", 0xe5d5},
    {"arrow.counterclockwise", "replay", 0xe042},
    {"arrow.down", "arrow_downward", 0xe5db},
    {"arrow.down.circle", "arrow_circle_down", 0xf181},
    {"arrow.down.circle.fill", "arrow_circle_down", 0xf181},
    {"arrow.down.doc", "file_download", 0xe2c4},
    {"arrow.left.arrow.right", "swap_horiz", 0xe8d4},
    {"arrow.right", "arrow_forward", 0xe5c8},
    {"arrow.right.arrow.left", "swap_horiz", 0xe8d4},
    {"arrow.triangle.2.circlepath", "sync", 0xe627},
    {"arrow.triangle.merge", "merge_type", 0xe252},
    {"arrow.up", "arrow_upward", 0xe5d8},
    {"arrow.up.forward.app", "open_in_new", 0xe89e},
    {"arrow.up.right", "north_east", 0xf1e1},
    {"arrow.up.right.square", "open_in_new", 0xe89e},
    {"arrow.uturn.backward", "undo", 0xe166},
    {"arrow.uturn.forward", "redo", 0xe15a},
    {"bell.badge.fill", "notifications_active", 0xe7f7},
    {"bolt.fill", "bolt", 0xea0b},
    {"book.closed.fill", "book", 0xe865},
    {"bookmark", "bookmark_border", 0xe867},
    {"bookmark.fill", "bookmark", 0xe866},
    {"books.vertical", "library_books", 0xe02f},
    {"books.vertical.fill", "library_books", 0xe02f},
    {"brain", "psychology", 0xea4a},
    {"brain.fill", "psychology", 0xea4a},
    {"brain.head.profile", "psychology", 0xea4a},
    {"brain.head.profile.fill", "psychology", 0xea4a},
    {"bubble.left", "chat_bubble_outline", 0xe0cb},
    {"bubble.left.and.bubble.right", "forum", 0xe0bf},
    {"bubble.left.and.exclamationmark.bubble.right", "feedback", 0xe87f},
    {"bubble.left.and.text.bubble.right", "forum", 0xe0bf},
    {"bubble.left.and.text.bubble.right.fill", "forum", 0xe0bf},
    {"bubble.left.fill", "chat_bubble", 0xe0ca},
    {"captions", "closed_caption", 0xe01c},
    {"captions.bubble", "closed_caption_off", 0xe996},
    {"captions.bubble.fill", "closed_caption", 0xe01c},
    {"character", "text_fields", 0xe262},
    {"character.bubble", "translate", 0xe8e2},
    {"character.bubble.fill", "translate", 0xe8e2},
    {"character.cursor.ibeam", "text_format", 0xe165},
    {"checkmark", "check", 0xe5ca},
    {"checkmark.circle", "check_circle_outline", 0xe92d},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"checkmark.seal.fill", "verified", 0xef76},
    {"checkmark.shield", "verified_user", 0xe8e8},
    {"checkmark.shield.fill", "verified_user", 0xe8e8},
    {"chevron.down", "expand_more", 0xe5cf},
    {"chevron.left", "chevron_left", 0xe5cb},
    {"chevron.right", "chevron_right", 0xe5cc},
    {"chevron.up", "expand_less", 0xe5ce},
    {"chevron.up.chevron.down", "unfold_more", 0xe5d7},
    {"circle", "radio_button_unchecked", 0xe836},
    {"circle.fill", "circle", 0xef4a},
    {"circle.lefthalf.filled", "contrast", 0xeb37},
    {"clock", "schedule", 0xe8b5},
    {"clock.arrow.circlepath", "history", 0xe889},
    // The design's command-key symbol stands for a hotkey: Linux desktops draw a keyboard.
    {"command", "keyboard", 0xe312},
    {"cpu", "memory", 0xe322},
    {"cpu.fill", "memory", 0xe322},
    {"cursorarrow.rays", "ads_click", 0xe762},
    {"doc", "insert_drive_file", 0xe24d},
    {"doc.badge.ellipsis", "pending", 0xef64},
    {"doc.badge.plus", "note_add", 0xe89c},
    {"doc.fill", "insert_drive_file", 0xe24d},
    {"doc.on.doc", "content_copy", 0xe14d},
    {"doc.plaintext", "article", 0xef42},
    {"doc.richtext", "article", 0xef42},
    {"doc.text", "description", 0xe873},
    {"doc.text.fill", "description", 0xe873},
    {"doc.text.magnifyingglass", "find_in_page", 0xe880},
    {"ear", "hearing", 0xe023},
    {"ear.and.waveform", "hearing", 0xe023},
    {"ear.fill", "hearing", 0xe023},
    {"ellipsis", "more_horiz", 0xe5d3},
    {"ellipsis.circle", "more_horiz", 0xe5d3},
    {"eraser", "backspace", 0xe14a},
    {"exclamationmark", "priority_high", 0xe645},
    {"exclamationmark.arrow.circlepath", "sync_problem", 0xe629},
    {"exclamationmark.octagon.fill", "report", 0xe160},
    {"exclamationmark.shield.fill", "gpp_bad", 0xf012},
    {"exclamationmark.triangle", "warning_amber", 0xf083},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"externaldrive.fill", "storage", 0xe1db},
    {"eye", "visibility", 0xe8f4},
    {"film", "movie", 0xe02c},
    {"film.fill", "movie", 0xe02c},
    {"folder", "folder_open", 0xe2c8},
    {"folder.badge.plus", "create_new_folder", 0xe2cc},
    {"folder.fill", "folder", 0xe2c7},
    {"gauge.with.dots.needle.67percent", "speed", 0xe9e4},
    {"gearshape", "settings", 0xe8b8},
    {"gearshape.2", "settings_suggest", 0xf05e},
    {"gearshape.fill", "settings", 0xe8b8},
    {"globe", "language", 0xe894},
    {"globe.europe.africa", "public", 0xe80b},
    {"hare", "directions_run", 0xe566},
    {"hare.fill", "directions_run", 0xe566},
    {"headphones", "headset", 0xe310},
    {"heart", "favorite_border", 0xe87e},
    {"hourglass", "hourglass_empty", 0xe88b},
    {"info.bubble.fill", "info", 0xe88e},
    {"info.circle", "info_outline", 0xe88f},
    {"info.circle.fill", "info", 0xe88e},
    {"internaldrive", "storage", 0xe1db},
    {"iphone.gen3.radiowaves.left.and.right", "phonelink_ring", 0xe0dd},
    {"keyboard", "keyboard", 0xe312},
    {"largecircle.fill.circle", "radio_button_checked", 0xe837},
    {"line.3.horizontal.decrease.circle", "filter_list", 0xe152},
    {"link", "link", 0xe157},
    {"list.bullet.clipboard", "assignment", 0xe85d},
    {"list.bullet.clipboard.fill", "assignment", 0xe85d},
    {"list.bullet.rectangle", "list_alt", 0xe0ee},
    {"lock", "lock_outline", 0xe899},
    {"lock.fill", "lock", 0xe897},
    {"lock.shield.fill", "security", 0xe32a},
    {"magnifyingglass", "search", 0xe8b6},
    {"memorychip", "memory", 0xe322},
    {"memorychip.fill", "memory", 0xe322},
    {"mic", "mic_none", 0xe02a},
    {"mic.and.signal.meter", "settings_voice", 0xe8c8},
    {"mic.fill", "mic", 0xe029},
    {"minus.circle", "remove_circle_outline", 0xe15d},
    {"minus.circle.fill", "remove_circle", 0xe15c},
    {"moon", "dark_mode", 0xe51c},
    {"moon.zzz.fill", "bedtime", 0xef44},
    {"network", "device_hub", 0xe335},
    {"network.badge.shield.half.filled", "vpn_lock", 0xe62f},
    {"number", "tag", 0xe9ef},
    {"number.square", "pin", 0xf045},
    {"paintbrush", "brush", 0xe3ae},
    {"paperclip", "attach_file", 0xe226},
    {"pause.circle", "pause_circle_outline", 0xe036},
    {"pause.circle.fill", "pause_circle_filled", 0xe035},
    {"pause.fill", "pause", 0xe034},
    {"pencil", "edit", 0xe3c9},
    {"person.2", "people", 0xe7fb},
    {"person.3.fill", "groups", 0xf233},
    {"person.circle.fill", "account_circle", 0xe853},
    {"person.crop.circle.badge.checkmark", "how_to_reg", 0xe174},
    {"person.fill", "person", 0xe7fd},
    {"person.wave.2", "record_voice_over", 0xe91f},
    {"person.wave.2.fill", "record_voice_over", 0xe91f},
    {"photo", "image", 0xe3f4},
    {"play.circle", "play_circle_outline", 0xe039},
    {"play.circle.fill", "play_circle_filled", 0xe038},
    {"play.fill", "play_arrow", 0xe037},
    {"plus", "add", 0xe145},
    {"plus.circle", "add_circle_outline", 0xe148},
    {"plus.circle.fill", "add_circle", 0xe147},
    {"power", "power_settings_new", 0xe8ac},
    {"questionmark", "question_mark", 0xeb8b},
    {"questionmark.bubble", "contact_support", 0xe94c},
    {"questionmark.bubble.fill", "contact_support", 0xe94c},
    {"quote", "format_quote", 0xe244},
    {"quote.bubble", "format_quote", 0xe244},
    {"quote.bubble.fill", "format_quote", 0xe244},
    {"quote.opening", "format_quote", 0xe244},
    {"rectangle.on.rectangle", "filter_none", 0xe3e0},
    {"rectangle.split.2x1", "vertical_split", 0xe949},
    {"safari", "explore", 0xe87a},
    {"scissors", "content_cut", 0xe14e},
    {"slash.circle", "block", 0xe14b},
    {"slider.horizontal.3", "tune", 0xe429},
    {"sparkle", "auto_awesome", 0xe65f},
    {"sparkles", "auto_awesome", 0xe65f},
    {"speaker", "volume_mute", 0xe04e},
    {"speaker.slash", "volume_off", 0xe04f},
    {"speaker.wave.1", "volume_down", 0xe04d},
    {"speaker.wave.2", "volume_up", 0xe050},
    {"speaker.wave.2.bubble.left", "record_voice_over", 0xe91f},
    {"speaker.wave.2.fill", "volume_up", 0xe050},
    {"speaker.wave.3.fill", "volume_up", 0xe050},
    {"square.and.arrow.down", "download", 0xf090},
    {"square.and.arrow.up", "ios_share", 0xe6b8},
    {"square.and.pencil", "edit_note", 0xe745},
    {"square.stack.3d.down.forward.fill", "layers", 0xe53b},
    {"stethoscope", "medical_services", 0xf109},
    {"stop", "crop_square", 0xe3c6},
    {"stop.circle.fill", "stop_circle", 0xef71},
    {"stop.fill", "stop", 0xe047},
    {"sun.max", "light_mode", 0xe518},
    {"testtube.2", "science", 0xea4b},
    {"text", "notes", 0xe26c},
    {"text.alignleft", "format_align_left", 0xe236},
    {"text.badge.checkmark", "fact_check", 0xf0c5},
    {"text.badge.plus", "post_add", 0xea20},
    {"text.book.closed", "menu_book", 0xea19},
    {"text.book.closed.fill", "menu_book", 0xea19},
    {"text.bubble", "chat", 0xe0b7},
    {"text.bubble.fill", "chat", 0xe0b7},
    {"text.magnifyingglass", "manage_search", 0xf02f},
    {"text.redaction", "text_snippet", 0xf1c6},
    {"text.viewfinder", "document_scanner", 0xe5fa},
    {"textformat.abc", "abc", 0xeb94},
    {"trash", "delete", 0xe872},
    {"video.fill", "videocam", 0xe04b},
    {"wand.and.stars", "auto_fix_high", 0xe663},
    {"waveform", "graphic_eq", 0xe1b8},
    {"waveform.and.mic", "settings_voice", 0xe8c8},
    {"waveform.and.person.filled", "record_voice_over", 0xe91f},
    {"waveform.badge.exclamationmark", "graphic_eq", 0xe1b8},
    {"waveform.badge.mic", "settings_voice", 0xe8c8},
    {"waveform.badge.person", "record_voice_over", 0xe91f},
    {"waveform.slash", "voice_over_off", 0xe94a},
    {"wrench.and.screwdriver", "build", 0xe869},
    {"xmark", "close", 0xe5cd},
    {"xmark.circle", "highlight_off", 0xe888},
    {"xmark.circle.fill", "cancel", 0xe5c9},
};

// An empty square: visibly a placeholder, never mistaken for a meaning.
constexpr SymbolGlyph neutralGlyph{"", "crop_din", 0xe3c1};

// Gives constant-time lookup over the table instead of a scan for each icon drawn. The reference
// stays valid until static objects are destroyed at process exit.
const QHash<QString, char16_t>& glyphsByName()
{
    // Initialising a local static is thread-safe in C++, so concurrent first calls build the hash
    // once and the others wait. After that it is only read, which is why the lookup needs no lock.
    static const QHash<QString, char16_t> table = [] {
        QHash<QString, char16_t> glyphs;
        // Several names may share a code point, as "brain" and "brain.fill" share 0xea4a, but a
        // name should occur once: inserting an existing key replaces its value, so the later entry
        // would win.
        for (const auto& entry : glyphTable)
            glyphs.insert(QString::fromLatin1(entry.systemName), entry.codepoint);
        return glyphs;
    }();
    return table;
}

// Guards `reportedNames`; every access to the set must hold it.
std::mutex reportedMutex;
// Holds one entry per distinct unknown name and is never emptied, so a name is reported at most
// once in the life of the process.
QSet<QString> reportedNames;

// A view can ask for the same glyph at every binding update, so without this memory one misspelt
// name could fill the log.
void reportUnknownOnce(const QString& name)
{
    {
        // The inner block ends the lock before the message is written. Logging may be slow, and
        // threads that report other names need not wait for it; nor can a logger that came back
        // here block on a mutex its own thread holds.
        std::lock_guard lock(reportedMutex);
        // The test and the insertion share one lock. Were it released between them, two threads
        // could both find the name absent and both log it.
        if (reportedNames.contains(name))
            return;
        reportedNames.insert(name);
    }
    QuillmarshLog::app.info(QStringLiteral("No icon for the symbol \"%1\"; a neutral glyph is shown").arg(name));
}

} // namespace

// The strings returned by the other functions have to be drawn in this family. Their code points
// are private use values, which another font may show as an empty box or as an unrelated picture.
QString SymbolGlyphs::fontFamily()
{
    return QStringLiteral("Material Icons");
}

// Lookup without side effects: an unknown name gives no value and is not logged, so a caller can
// test a name or choose its own fallback. "trash" gives the one-character string U+E872, whereas
// "Trash" and the empty string give nothing.
std::optional<QString> SymbolGlyphs::knownGlyph(const QString& systemName)
{
    const auto& glyphs = glyphsByName();
    const auto found = glyphs.constFind(systemName);
    // The iterator must be checked before it is dereferenced below, since the end iterator points
    // at no entry.
    if (found == glyphs.constEnd())
        return std::nullopt;
    return QString(QChar(*found));
}

// Kept outside the table, so the placeholder has no symbol name, cannot be found by `knownGlyph`
// and does not appear in `systemNames`.
QString SymbolGlyphs::neutral()
{
    return QString(QChar(neutralGlyph.codepoint));
}

// The tolerant lookup, which always returns something that can be drawn. "mic.fill" gives U+E029
// and an empty name gives an empty string. A name missing from the table gives the placeholder
// U+E3C1 at every call, with a log line at the first one only.
QString SymbolGlyphs::glyph(const QString& systemName) const
{
    // An empty name counts as no icon, not as an unknown one. Without this test it would miss in
    // the hash, be logged and show the placeholder square.
    if (systemName.isEmpty())
        return {};
    if (auto known = knownGlyph(systemName))
        return *known;
    // Reached only for a name that is not empty and not in the table, so known icons never touch
    // the mutex.
    reportUnknownOnce(systemName);
    return neutral();
}

// Lists the names in table order, which the hash could not do because its iteration order is
// unspecified. A new list is built at each call, so a caller that needs it repeatedly should keep
// it.
QStringList SymbolGlyphs::systemNames()
{
    QStringList names;
    for (const auto& entry : glyphTable)
        names.append(QString::fromLatin1(entry.systemName));
    return names;
}

} // namespace qm
