// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <utility>

class QQmlEngine;

namespace qm {

class UserDefaults;

// Tells view models and QML engines when the interface language changes, so
// that every text looked up through `localized()` or written as `qsTr` in QML is
// read again. It follows the language setting in the user defaults, whichever
// thread changes it, and signals on the main thread. View models connect their
// texts' NOTIFY signal to `changed`; engines are retranslated through
// `retranslateOnChange`.
class InterfaceLanguage : public QObject {
    Q_OBJECT
public:
    // Follows the setting in `defaults`, which must outlive this object.
    explicit InterfaceLanguage(UserDefaults& defaults, QObject* parent = nullptr);
    ~InterfaceLanguage() override;

    // The process-wide instance over the standard user defaults, which is where
    // the interface-string lookup reads the language. First use on the main thread.
    static InterfaceLanguage& shared();

    // Calls `slot` on `receiver` at every change of the process-wide language,
    // for as long as `receiver` lives: how a view model re-reads its texts.
    template <typename Receiver, typename Slot>
    static QMetaObject::Connection followChanges(const Receiver* receiver, Slot&& slot)
    {
        return QObject::connect(&shared(), &InterfaceLanguage::changed, receiver, std::forward<Slot>(slot));
    }

    // Re-renders the `qsTr` texts of `engine` at every change, for as long as
    // the engine lives; asking again for the same engine adds nothing.
    void retranslateOnChange(QQmlEngine& engine);

signals:
    void changed();

};

} // namespace qm
