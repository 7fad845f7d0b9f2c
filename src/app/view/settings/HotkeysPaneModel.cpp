// SPDX-License-Identifier: GPL-3.0-or-later
#include "HotkeysPaneModel.h"

#include "core/Localization.h"
#include "core/settings/AppSettings.h"
#include "core/types/DictationKeyName.h"
#include "core/types/HotkeyKeyChoice.h"
#include "core/types/HotkeyModifier.h"
#include "core/types/HotkeyModifierMask.h"

#include <array>

namespace qm {

namespace {

using Slot = HotkeysPaneModel::ChordSlot;

constexpr std::array<Slot, 3> allSlots{Slot::listen, Slot::ask, Slot::captions};

// The chips offered for the held key. X sends no Fn key, so there is no Fn
// chip: a stored "fn" is watched as Right Super and shows that chip selected.
constexpr std::array<HotkeyModifier, 4> triggerChips{HotkeyModifier::rightCommand, HotkeyModifier::rightOption,
                                                     HotkeyModifier::rightShift, HotkeyModifier::rightControl};

struct ModifierToggle {
    qint64 bit;
    const char* label;
    const char* accessibleName;
};

constexpr std::array<ModifierToggle, 4> modifierToggleTable{{
    {HotkeyModifierMask::control, "Ctrl", "Control modifier"},
    {HotkeyModifierMask::option, "Alt", "Alt modifier"},
    {HotkeyModifierMask::shift, "Shift", "Shift modifier"},
    {HotkeyModifierMask::command, "Super", "Super modifier"},
}};

constexpr qint64 nonShiftModifiers = HotkeyModifierMask::control | HotkeyModifierMask::option | HotkeyModifierMask::command;

HotkeyModifier selectedTrigger(const QString& raw)
{
    const HotkeyModifier parsed = hotkeyModifierFromRaw(raw).value_or(HotkeyModifier::rightCommand);
    return parsed == HotkeyModifier::fn ? HotkeyModifier::rightCommand : parsed;
}

QString sectionTitle(Slot slot)
{
    switch (slot) {
    case Slot::listen: return QStringLiteral("Listen Mode");
    case Slot::ask: return QStringLiteral("Ask Anywhere");
    case Slot::captions: break;
    }
    return QStringLiteral("Live Captions");
}

int choiceIndexOf(qint64 keyCode)
{
    const auto choices = hotkeyKeyChoices();
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].keyCode == keyCode)
            return static_cast<int>(i);
    return -1;
}

} // namespace

HotkeysPaneModel::HotkeysPaneModel(AppSettings& settings, Owners owners, QObject* parent)
    : QObject(parent), m_settings(settings), m_owners(std::move(owners)), m_translateEditor(settings, this)
{
    // Every stored change (here, in another pane, or the interface language)
    // redraws the rows from the store.
    connect(&m_settings, &AppSettings::objectWillChange, this, &HotkeysPaneModel::changed);
}

QVariantList HotkeysPaneModel::triggers() const
{
    const HotkeyModifier selected = selectedTrigger(m_settings.hotkeyModifierRaw());
    QVariantList chips;
    for (HotkeyModifier chip : triggerChips) {
        const bool on = chip == selected;
        chips.append(QVariantMap{
            {QStringLiteral("label"), dictationKeyName(rawValue(chip))},
            {QStringLiteral("selected"), on},
            {QStringLiteral("accessibleValue"), localized(on ? QStringLiteral("Selected") : QStringLiteral("Not selected"))},
        });
    }
    return chips;
}

QVariantList HotkeysPaneModel::chords() const
{
    QVariantList rows;
    for (Slot slot : allSlots)
        rows.append(chordRow(slot));
    return rows;
}

QStringList HotkeysPaneModel::keyLabels()
{
    QStringList labels;
    for (const HotkeyKeyChoice& choice : hotkeyKeyChoices())
        labels.append(choice.labelText());
    return labels;
}

bool HotkeysPaneModel::assistantOn() const
{
    return m_settings.assistantEnabled();
}

std::pair<qint64, qint64> HotkeysPaneModel::chordValues(ChordSlot slot) const
{
    switch (slot) {
    case Slot::listen: return {m_settings.listenHotkeyMods(), m_settings.listenHotkeyKey()};
    case Slot::ask: return {m_settings.askHotkeyMods(), m_settings.askHotkeyKey()};
    case Slot::captions: break;
    }
    return {m_settings.captionsHotkeyMods(), m_settings.captionsHotkeyKey()};
}

bool HotkeysPaneModel::chordConflicts(ChordSlot slot) const
{
    const auto values = chordValues(slot);
    if (values.first == 0)
        return false;
    // The stored values only: the Ask chord counts while the assistant is off.
    for (Slot other : allSlots)
        if (other != slot && chordValues(other) == values)
            return true;
    return false;
}

HotkeysPaneModel::ChordStatus HotkeysPaneModel::chordStatus(ChordSlot slot) const
{
    const qint64 mask = chordValues(slot).first;
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    if (mask == 0)
        return {localized(QStringLiteral("Disabled — pick at least one modifier")), QStringLiteral("slash.circle"),
                QuillmarshStatusTone::Information};
    if (chordConflicts(slot))
        return {localized(QStringLiteral("Same chord as another Quillmarsh action")), warning,
                QuillmarshStatusTone::Danger};
    if ((mask & nonShiftModifiers) == 0)
        return {localized(QStringLiteral("Add Ctrl, Alt or Super — this would steal normal typing")), warning,
                QuillmarshStatusTone::Danger};
    if (slot == Slot::ask && !m_settings.assistantEnabled())
        return {localized(QStringLiteral("Not bound — the assistant is off")), QStringLiteral("pause.circle"),
                QuillmarshStatusTone::Information};
    // Before the first registration nothing is known yet; the first row in
    // view registers all three at once.
    switch (m_bindOK.value(bindKey(slot), ChordHold::held)) {
    case ChordHold::held:
        return {localized(QStringLiteral("Bound globally")), QStringLiteral("checkmark.circle.fill"),
                QuillmarshStatusTone::Success};
    case ChordHold::notRunning:
        return {localized(QStringLiteral("Could not bind — this action is not running yet")), warning,
                QuillmarshStatusTone::Danger};
    case ChordHold::refused: break;
    }
    return {localized(QStringLiteral("Could not bind — chord already in use by the system or another app")), warning,
            QuillmarshStatusTone::Danger};
}

void HotkeysPaneModel::refreshIfEmpty()
{
    if (m_bindOK.isEmpty())
        refreshBindStatus();
}

void HotkeysPaneModel::refreshBindStatus()
{
    const auto bind = [](const std::function<ChordHold()>& owner) { return owner ? owner() : ChordHold::notRunning; };
    QHash<QString, ChordHold> results;
    results.insert(bindKey(Slot::listen), bind(m_owners.listen));
    results.insert(bindKey(Slot::ask), bind(m_owners.ask));
    results.insert(bindKey(Slot::captions), bind(m_owners.captions));
    m_bindOK = std::move(results);
    emit changed();
}

void HotkeysPaneModel::selectTrigger(int index)
{
    if (index < 0 || index >= static_cast<int>(triggerChips.size()))
        return;
    m_settings.setHotkeyModifierRaw(rawValue(triggerChips[static_cast<std::size_t>(index)]));
    m_settings.sendChangeNotification();
}

void HotkeysPaneModel::toggleModifier(int slot, int bit)
{
    if (!validSlot(slot))
        return;
    const bool known = bit == HotkeyModifierMask::control || bit == HotkeyModifierMask::option ||
                       bit == HotkeyModifierMask::shift || bit == HotkeyModifierMask::command;
    if (!known)
        return;
    const auto chosen = static_cast<Slot>(slot);
    storeMask(chosen, chordValues(chosen).first ^ bit);
    refreshBindStatus();
}

void HotkeysPaneModel::chooseKey(int slot, int choice)
{
    const auto choices = hotkeyKeyChoices();
    if (!validSlot(slot) || choice < 0 || choice >= static_cast<int>(choices.size()))
        return;
    const auto chosen = static_cast<Slot>(slot);
    storeKey(chosen, choices[static_cast<std::size_t>(choice)].keyCode);
    refreshBindStatus();
}

void HotkeysPaneModel::resetToDefaults()
{
    m_settings.resetHotkeysToDefaults();
    refreshBindStatus();
}

bool HotkeysPaneModel::validSlot(int slot)
{
    return slot >= 0 && slot < static_cast<int>(allSlots.size());
}

QString HotkeysPaneModel::bindKey(ChordSlot slot)
{
    switch (slot) {
    case Slot::listen: return QStringLiteral("listen");
    case Slot::ask: return QStringLiteral("ask");
    case Slot::captions: break;
    }
    return QStringLiteral("captions");
}

QVariantMap HotkeysPaneModel::chordRow(ChordSlot slot) const
{
    const auto [mask, key] = chordValues(slot);
    const ChordStatus status = chordStatus(slot);
    const QString title = localized(sectionTitle(slot));
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("modifiers"), modifierToggles(mask)},
        {QStringLiteral("keyLabel"), keyCodeDisplayName(key)},
        {QStringLiteral("keyIndex"), choiceIndexOf(key)},
        {QStringLiteral("keyAccessibleName"), localized(QStringLiteral("%@ key")).replace(QStringLiteral("%@"), title)},
        {QStringLiteral("statusText"), status.text},
        {QStringLiteral("statusSymbol"), status.symbol},
        {QStringLiteral("statusTone"), static_cast<int>(status.tone)},
    };
}

QVariantList HotkeysPaneModel::modifierToggles(qint64 mask) const
{
    QVariantList toggles;
    for (const ModifierToggle& toggle : modifierToggleTable) {
        const bool on = (mask & toggle.bit) != 0;
        toggles.append(QVariantMap{
            {QStringLiteral("bit"), toggle.bit},
            {QStringLiteral("label"), localized(QString::fromLatin1(toggle.label))},
            {QStringLiteral("accessibleName"), localized(QString::fromLatin1(toggle.accessibleName))},
            {QStringLiteral("accessibleValue"), localized(on ? QStringLiteral("On") : QStringLiteral("Off"))},
            {QStringLiteral("on"), on},
        });
    }
    return toggles;
}

void HotkeysPaneModel::storeMask(ChordSlot slot, qint64 mask)
{
    switch (slot) {
    case Slot::listen: m_settings.setListenHotkeyMods(mask); return;
    case Slot::ask: m_settings.setAskHotkeyMods(mask); return;
    case Slot::captions: m_settings.setCaptionsHotkeyMods(mask); return;
    }
}

void HotkeysPaneModel::storeKey(ChordSlot slot, qint64 key)
{
    switch (slot) {
    case Slot::listen: m_settings.setListenHotkeyKey(key); return;
    case Slot::ask: m_settings.setAskHotkeyKey(key); return;
    case Slot::captions: m_settings.setCaptionsHotkeyKey(key); return;
    }
}

} // namespace qm
