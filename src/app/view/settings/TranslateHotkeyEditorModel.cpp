// SPDX-License-Identifier: GPL-3.0-or-later
#include "TranslateHotkeyEditorModel.h"

#include "core/Localization.h"
#include "core/settings/AppSettings.h"
#include "core/types/DictationKeyName.h"
#include "core/types/LanguageChoice.h"
#include "core/types/TranslateHotkeyMap.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

// Edits the map from letters to translation languages as a list of rows. Nothing is loaded until
// viewShown; from then on load() parses the stored text into rows, and each edit changes the rows,
// tells the views and ends in writeBackIfChanged. That method compares signatures to skip writes
// that change nothing. A write changes the stored text, which can come back through
// storedTextChanged and load the rows again, so the code has to bear a reload in the middle of a
// write.
TranslateHotkeyEditorModel::TranslateHotkeyEditorModel(AppSettings& settings, QObject* parent)
    : QAbstractListModel(parent), m_settings(settings)
{
    // Changes of the stored text are followed from the start, but storedTextChanged ignores them
    // until the view has been shown.
    connect(&m_settings, &AppSettings::translateHotkeyMapJSONChanged, this,
            &TranslateHotkeyEditorModel::storedTextChanged);
    connect(&m_settings, &AppSettings::hotkeyModifierRawChanged, this, &TranslateHotkeyEditorModel::textsChanged);
    InterfaceLanguage::followChanges(this, [this] {
        emit textsChanged();
        // Of the row roles only these two contain looked-up text. Without rows there is no valid
        // range to announce.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1),
                             {LanguageValueRole, RemoveLabelRole});
    });
}

QStringList TranslateHotkeyEditorModel::letters()
{
    QStringList all;
    for (char c = 'A'; c <= 'Z'; ++c)
        all << QString(QLatin1Char(c));
    return all;
}

QStringList TranslateHotkeyEditorModel::languageCodes()
{
    // The automatic choice is left out because a shortcut needs a definite target language.
    // languageNames skips it in the same way, so an index means the same language in both lists.
    QStringList codes;
    for (LanguageChoice choice : LanguageChoices::allCases()) {
        if (choice != LanguageChoice::auto_)
            codes << rawValue(choice);
    }
    return codes;
}

int TranslateHotkeyEditorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TranslateHotkeyEditorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Binding& row = m_rows.at(index.row());
    switch (role) {
    case LetterRole:
        return row.letter;
    case LanguageCodeRole:
        return row.lang;
    case LetterChoicesRole:
        return letterChoices(index.row());
    case LetterIndexRole:
        // The position counts in this row's own menu, not in the alphabet: with rows A and D, the
        // second row's menu runs B, C, D, so D has index 2. A letter outside the menu gives -1.
        return static_cast<int>(letterChoices(index.row()).indexOf(row.letter));
    case LanguageIndexRole:
        // A stored code that is not among the offered languages gives -1, and the row keeps it
        // until another is picked.
        return static_cast<int>(languageCodes().indexOf(row.lang));
    case LanguageValueRole:
        return languageValue(row.lang);
    case RemoveLabelRole:
        // The letter goes in after the lookup, so a translation can place it where its grammar
        // needs it.
        return localized(QStringLiteral("Remove %@ translation shortcut")).replace(QStringLiteral("%@"), row.letter);
    default:
        return {};
    }
}

QHash<int, QByteArray> TranslateHotkeyEditorModel::roleNames() const
{
    return {{LetterRole, "letter"},
            {LanguageCodeRole, "languageCode"},
            {LetterChoicesRole, "letterChoices"},
            {LetterIndexRole, "letterIndex"},
            {LanguageIndexRole, "languageIndex"},
            {LanguageValueRole, "languageValue"},
            {RemoveLabelRole, "removeLabel"}};
}

QString TranslateHotkeyEditorModel::triggerBadge() const
{
    return dictationKeyName(m_settings.hotkeyModifierRaw());
}

QStringList TranslateHotkeyEditorModel::languageNames() const
{
    QStringList names;
    for (LanguageChoice choice : LanguageChoices::allCases()) {
        if (choice != LanguageChoice::auto_)
            names << localized(displayName(choice));
    }
    return names;
}

bool TranslateHotkeyEditorModel::canAddBinding() const
{
    const QStringList all = letters();
    // True while at least one of the 26 letters is held by no row, the same test by which
    // addBinding finds its letter.
    return std::any_of(all.begin(), all.end(), [this](const QString& letter) {
        return std::none_of(m_rows.begin(), m_rows.end(), [&](const Binding& row) { return row.letter == letter; });
    });
}

void TranslateHotkeyEditorModel::viewShown()
{
    // Set before loading and not cleared again, so later changes of the stored text keep reaching
    // the rows.
    m_shown = true;
    load();
}

void TranslateHotkeyEditorModel::load()
{
    // Remembered as read, before any normalising, because storedTextChanged compares the stored
    // text with it.
    m_loadedText = m_settings.translateHotkeyMapJSON();
    const TranslateHotkeyMap map = parseTranslateHotkeyMap(m_loadedText);
    beginResetModel();
    m_rows.clear();
    // The map is ordered by key, which is the plain text order of the letters.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        m_rows.append({it.key(), it.value()});
    endResetModel();
    emit rowsChanged();
    // A fresh load starts from no rows, so a loaded map is written back once,
    // normalised; an unreadable text gives no rows and stays as it is.
    m_writtenSignature.clear();
    writeBackIfChanged();
}

void TranslateHotkeyEditorModel::storedTextChanged()
{
    // A write that left the text as it was keeps the rows on screen.
    if (m_shown && m_settings.translateHotkeyMapJSON() != m_loadedText)
        load();
}

QString TranslateHotkeyEditorModel::signature() const
{
    // Row order counts: rows A with en and D with de give "A=en,D=de", and the same rows swapped
    // give another signature. No rows give an empty one, equal to the cleared signature in load().
    QStringList parts;
    for (const Binding& row : m_rows)
        parts << row.letter + QLatin1Char('=') + row.lang;
    return parts.join(QLatin1Char(','));
}

void TranslateHotkeyEditorModel::writeBackIfChanged()
{
    const QString current = signature();
    if (current == m_writtenSignature)
        return;
    // Noted before the write, because the setter can lead back into load(), which clears the
    // signature and sets its own. Noting it afterwards would overwrite that newer value with an
    // old one.
    m_writtenSignature = current;
    TranslateHotkeyMap map;
    // The map is complete before the setting is touched, so a reload that replaces m_rows during
    // the write cannot disturb this loop. Rows lacking a letter or a language are left out, and
    // case is evened: "a" with "EN" is stored as "A" with "en".
    for (const Binding& row : m_rows) {
        if (!row.letter.isEmpty() && !row.lang.isEmpty())
            map.insert(row.letter.toUpper(), row.lang.toLower());
    }
    m_settings.setTranslateHotkeyMapJSON(encodeTranslateHotkeyMap(map));
    m_settings.sendChangeNotification();
}

void TranslateHotkeyEditorModel::addBinding()
{
    const QStringList all = letters();
    // Takes the first free letter in alphabetical order: with A and C held, the new row gets B.
    const auto free = std::find_if(all.begin(), all.end(), [this](const QString& letter) {
        return std::none_of(m_rows.begin(), m_rows.end(), [&](const Binding& row) { return row.letter == letter; });
    });
    // All letters are taken, so nothing is added.
    if (free == all.end())
        return;
    // The new row goes at the end, and its index has to be announced before the append.
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append({*free, QStringLiteral("en")});
    endInsertRows();
    // Every row's letter menu loses the new letter.
    emit dataChanged(index(0), index(at), {LetterChoicesRole, LetterIndexRole});
    emit rowsChanged();
    writeBackIfChanged();
}

void TranslateHotkeyEditorModel::removeBinding(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // The freed letter returns to the menus of the remaining rows, which can also shift the
    // position of their own letters.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {LetterChoicesRole, LetterIndexRole});
    emit rowsChanged();
    writeBackIfChanged();
}

void TranslateHotkeyEditorModel::setLetter(int row, const QString& letter)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).letter == letter)
        return;
    m_rows[row].letter = letter;
    // All rows and all roles are announced, since the old letter becomes free and the new one is
    // taken in every other row's menu.
    emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
    emit rowsChanged();
    writeBackIfChanged();
}

void TranslateHotkeyEditorModel::setLanguage(int row, int index)
{
    const QStringList codes = languageCodes();
    if (row < 0 || row >= m_rows.size() || index < 0 || index >= codes.size())
        return;
    // Picking the language the row already has leaves the signature as it was, so nothing is
    // written.
    m_rows[row].lang = codes.at(index);
    // The parameter hides the model's index() method, hence this->.
    emit dataChanged(this->index(row), this->index(row), {LanguageCodeRole, LanguageIndexRole, LanguageValueRole});
    writeBackIfChanged();
}

QStringList TranslateHotkeyEditorModel::letterChoices(int row) const
{
    const QString& own = m_rows.at(row).letter;
    QStringList choices;
    for (const QString& letter : letters()) {
        // The row itself is told apart by address, not by letter, so another row with the same
        // letter still counts as holding it.
        const bool heldElsewhere = std::any_of(m_rows.begin(), m_rows.end(), [&](const Binding& other) {
            return &other != &m_rows.at(row) && other.letter == letter;
        });
        // A row's own letter stays in its menu even if another row holds it too, so the current
        // choice can be shown.
        if (letter == own || !heldElsewhere)
            choices << letter;
    }
    return choices;
}

QString TranslateHotkeyEditorModel::languageValue(const QString& code) const
{
    const std::optional<LanguageChoice> choice = languageChoiceFromRaw(code);
    // A code without a language of its own to name is shown in capitals, so an unknown "xx" reads
    // "XX".
    if (!choice || *choice == LanguageChoice::auto_)
        return code.toUpper();
    return localized(displayName(*choice));
}

} // namespace qm
