// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/view/SupertonicRestrictionListModel.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

class AppSettings;

// The one-time acceptance of the local studio voice's licence: its texts, the
// use restrictions, the acceptance tick and the two actions. Accepting stores
// the current terms version in the settings, tells the settings' observers,
// runs the presenter's action and asks for the sheet to close; "Not now" only
// asks for it to close. Main thread.
class SupertonicTermsSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the view that presents the sheet")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    Q_PROPERTY(QString restrictionsHeading READ restrictionsHeading NOTIFY textsChanged)
    Q_PROPERTY(QString translationNote READ translationNote NOTIFY textsChanged)
    Q_PROPERTY(SupertonicRestrictionListModel* restrictions READ restrictions CONSTANT)
    Q_PROPERTY(QUrl licenceAddress READ licenceAddress CONSTANT)
    Q_PROPERTY(QString agreeLabel READ agreeLabel NOTIFY textsChanged)
    Q_PROPERTY(bool agree READ agree WRITE setAgree NOTIFY agreeChanged)
    Q_PROPERTY(bool canAccept READ agree NOTIFY agreeChanged)

public:
    // `onAccepted` runs after the acceptance is stored; it may be empty.
    explicit SupertonicTermsSheetModel(AppSettings& settings, std::function<void()> onAccepted = {},
                                       QObject* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QString restrictionsHeading() const;
    // Said only where the restrictions carry a translation; empty in English.
    QString translationNote() const;
    SupertonicRestrictionListModel* restrictions() { return &m_restrictions; }
    // The licence file of the voice model at its pinned revision.
    static QUrl licenceAddress();
    QString agreeLabel() const;

    bool agree() const { return m_agree; }
    void setAgree(bool agree);

    // Does nothing until the box is ticked.
    Q_INVOKABLE void accept();
    // Stores nothing and forgets the tick.
    Q_INVOKABLE void notNow();

signals:
    void textsChanged();
    void agreeChanged();
    // The presenter closes the sheet.
    void dismissRequested();

private:
    bool showsModelNames() const;

    AppSettings& m_settings;
    std::function<void()> m_onAccepted;
    SupertonicRestrictionListModel m_restrictions{this};
    bool m_agree = false;
};

} // namespace qm
