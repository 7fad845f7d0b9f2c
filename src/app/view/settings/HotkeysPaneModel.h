// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TranslateHotkeyEditorModel.h"

#include "ui/QuillmarshStatusTone.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>

namespace qm {

class AppSettings;

// The "Hotkeys" pane: the held dictation key, the three global chords (Listen
// mode, the Ask bar, live captions), the translate letters and tips. A chord
// is composed from four modifier toggles and a menu of keys; every choice is
// stored at once, then all three chord owners bind their chords again and each
// row says whether its chord is bound, off, clashing, unsafe for typing or
// refused. The model keeps no copy of the settings: every reading goes to the
// store. Main thread.
class HotkeysPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings section")
    // One map per trigger-key chip: label, selected, accessibleValue.
    Q_PROPERTY(QVariantList triggers READ triggers NOTIFY changed)
    // One map per chord row (listen, ask, captions): see `chordRow`.
    Q_PROPERTY(QVariantList chords READ chords NOTIFY changed)
    Q_PROPERTY(QStringList keyLabels READ keyLabels CONSTANT)
    Q_PROPERTY(bool assistantOn READ assistantOn NOTIFY changed)
    Q_PROPERTY(TranslateHotkeyEditorModel* translateEditor READ translateEditor CONSTANT)

public:
    enum class ChordSlot { listen, ask, captions };

    // What an owner's registration left: the chord held by this app, refused
    // by the system (another client holds it), or not registered at all
    // because the feature that owns it is not running.
    enum class ChordHold { held, refused, notRunning };

    // The three owners' registrations, each binding its chord from the store
    // again and answering what it holds. A missing one holds nothing: its
    // chord reads as not running, never as bound.
    struct Owners {
        std::function<ChordHold()> listen;
        std::function<ChordHold()> ask;
        std::function<ChordHold()> captions;
    };

    struct ChordStatus {
        QString text;
        QString symbol;
        QuillmarshStatusTone tone;
    };

    HotkeysPaneModel(AppSettings& settings, Owners owners, QObject* parent = nullptr);

    QVariantList triggers() const;
    QVariantList chords() const;
    static QStringList keyLabels();
    bool assistantOn() const;
    TranslateHotkeyEditorModel* translateEditor() { return &m_translateEditor; }

    // The slot's stored (mask, key code).
    std::pair<qint64, qint64> chordValues(ChordSlot slot) const;
    // True when another slot stores exactly the same non-zero mask and key.
    bool chordConflicts(ChordSlot slot) const;
    ChordStatus chordStatus(ChordSlot slot) const;
    // The last registrations by slot key ("listen", "ask", "captions"); empty
    // until the first refresh.
    const QHash<QString, ChordHold>& bindOK() const { return m_bindOK; }

    // A chord row came into view: the first one binds all three chords.
    Q_INVOKABLE void refreshIfEmpty();
    // Binds all three chords again, in the order listen, ask, captions.
    Q_INVOKABLE void refreshBindStatus();
    // `index` into `triggers`.
    Q_INVOKABLE void selectTrigger(int index);
    // `slot` into `chords`; `bit` one of 1, 2, 4, 8.
    Q_INVOKABLE void toggleModifier(int slot, int bit);
    // `choice` into `keyLabels`.
    Q_INVOKABLE void chooseKey(int slot, int choice);
    Q_INVOKABLE void resetToDefaults();

signals:
    void changed();

private:
    static bool validSlot(int slot);
    static QString bindKey(ChordSlot slot);
    QVariantMap chordRow(ChordSlot slot) const;
    QVariantList modifierToggles(qint64 mask) const;
    void storeMask(ChordSlot slot, qint64 mask);
    void storeKey(ChordSlot slot, qint64 key);

    AppSettings& m_settings;
    Owners m_owners;
    QHash<QString, ChordHold> m_bindOK;
    TranslateHotkeyEditorModel m_translateEditor;
};

} // namespace qm
