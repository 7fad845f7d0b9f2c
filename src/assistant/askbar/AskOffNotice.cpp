// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/AskOffNotice.h"

#include "core/Localization.h"
#include "core/MenuBarNotifications.h"
#include "core/QuillmarshLog.h"

#include <QApplication>

#include <QMessageBox>
#include <QPushButton>

namespace qm {

// Shows a single non-blocking message box and, if its first button is clicked, brings the main
// window forward and then asks for the models settings by signal. The guarded pointer `m_box`
// links the calls: it is set while a box exists and becomes null once the box is deleted, which
// tells `show` whether to raise or to build.
AskOffNotice::AskOffNotice(std::function<void()> bringMainWindowToFront, MenuBarNotifications& notifications)
    : m_bringMainWindowToFront(std::move(bringMainWindowToFront)), m_notifications(notifications)
{
}

// The box has no parent to delete it, and its button handler captures `this`, so an open box must
// go with the notice.
AskOffNotice::~AskOffNotice()
{
    // A widget outlives no application object.
    if (QCoreApplication::instance())
        delete m_box.data();
}

void AskOffNotice::show()
{
    // A message box needs the widgets' application object.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QuillmarshLog::listen.error(QStringLiteral("AskBar: the \"Ask is off\" notice needs the desktop application"));
        return;
    }
    if (m_box) {
        m_box->raise();
        m_box->activateWindow();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, localized(QStringLiteral("Ask is off")),
                                localized(QStringLiteral("Ask is off")), QMessageBox::NoButton);
    // Closing deletes the box, which clears `m_box`; a box merely hidden would be raised by the
    // next `show` instead of rebuilt.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(localized(QStringLiteral("Turn on the AI assistant in Settings → Models & Quality to use Ask.")));
    QPushButton* open = box->addButton(localized(QStringLiteral("Open Models & Quality")), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(open);
    box->setEscapeButton(cancel);
    QObject::connect(open, &QPushButton::clicked, box, [this] { openModelsSettings(); });
    m_box = box;
    // `open` returns at once, unlike `exec`, so the caller goes on while the notice is up.
    box->open();
}

void AskOffNotice::openModelsSettings()
{
    if (m_bringMainWindowToFront)
        m_bringMainWindowToFront();
    emit m_notifications.ostrelSettingsSection(
        {{QString::fromLatin1(MenuBarNotifications::sectionKey), QStringLiteral("models")}});
}

} // namespace qm
