// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/view/PhoneLinkSettingsModel.h"

#include "core/Localization.h"
#include "link/LinkClock.h"
#include "link/iPhoneCompanion.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qm {

PhoneLinkSettingsModel::PhoneLinkSettingsModel(iPhoneCompanion& companion, LinkClock& clock, QObject* parent)
    : QObject(parent), m_companion(companion), m_clock(clock)
{
    QuillmarshLink& link = m_companion.link();
    connect(&link, &QuillmarshLink::statusChanged, this, &PhoneLinkSettingsModel::changed);
    connect(&link.queueStatus(), &LinkQueueStatus::changed, this, &PhoneLinkSettingsModel::changed);
    connect(&link, &QuillmarshLink::stateChanged, this, [this] {
        if (m_codeShown && !canRevealCode())
            hideCode();
        emit changed();
    });
    connect(&m_companion, &iPhoneCompanion::queueSetupErrorChanged, this, &PhoneLinkSettingsModel::changed);
}

PhoneLinkSettingsModel::~PhoneLinkSettingsModel() = default;

QString PhoneLinkSettingsModel::status() const
{
    return localized(m_companion.link().status());
}

bool PhoneLinkSettingsModel::running() const
{
    return m_companion.link().running();
}

bool PhoneLinkSettingsModel::canRevealCode() const
{
    const QuillmarshLink& link = m_companion.link();
    return link.running() && link.hasPairingCode() && !link.pairingCompleted();
}

bool PhoneLinkSettingsModel::codeShown() const
{
    return m_codeShown && canRevealCode();
}

QString PhoneLinkSettingsModel::code() const
{
    return codeShown() ? m_companion.link().pairingCode() : QString();
}

bool PhoneLinkSettingsModel::paused() const
{
    return m_companion.link().queueStatus().taskProcessingPaused();
}

void PhoneLinkSettingsModel::setPaused(bool paused)
{
    if (paused != this->paused())
        m_companion.link().setProcessingPaused(paused);
}

QString PhoneLinkSettingsModel::problem() const
{
    const QString own = m_companion.link().queueStatus().queueProblem();
    return localized(own.isEmpty() ? m_companion.queueSetupError() : own);
}

int PhoneLinkSettingsModel::taskCount() const
{
    return int(m_companion.link().queueStatus().queuedTasks().size());
}

bool PhoneLinkSettingsModel::canRevoke() const
{
    return m_companion.link().credential().has_value();
}

void PhoneLinkSettingsModel::toggleLink()
{
    const bool wasRunning = running();
    QPointer<PhoneLinkSettingsModel> guard(this);
    m_companion.toggleLink([guard](std::optional<QString> error) {
        if (!guard)
            return;
        guard->m_error = error ? localized(*error) : QString();
        emit guard->changed();
    });
    if (wasRunning)
        hideCode();
}

void PhoneLinkSettingsModel::toggleCode()
{
    if (codeShown()) {
        hideCode();
        return;
    }
    if (!canRevealCode())
        return;
    m_codeShown = true;
    QPointer<PhoneLinkSettingsModel> guard(this);
    m_hideTimer = m_clock.after(codeShownFor, [guard] {
        if (guard)
            guard->hideCode();
    });
    emit changed();
}

void PhoneLinkSettingsModel::hideCode()
{
    m_hideTimer.reset();
    if (!m_codeShown)
        return;
    m_codeShown = false;
    emit changed();
}

void PhoneLinkSettingsModel::copyCode()
{
    const QString text = code();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (text.isEmpty() || !clipboard)
        return;
    auto* data = new QMimeData;
    data->setText(text);
    // Clipboard managers that honour the hint keep no history of it.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data);
    // Kept beyond this view: closing the settings must not leave the code behind.
    static std::unique_ptr<LinkTimer> clearing;
    clearing = m_clock.after(clipboardKeptFor, [text] {
        QClipboard* board = QGuiApplication::clipboard();
        if (board && board->text() == text)
            board->clear();
    });
}

void PhoneLinkSettingsModel::revoke()
{
    QPointer<PhoneLinkSettingsModel> guard(this);
    m_companion.revokePairing([guard](std::optional<QString> error) {
        if (!guard)
            return;
        if (error) {
            guard->m_error = localized(*error);
        } else {
            guard->hideCode();
        }
        emit guard->changed();
    });
}

void PhoneLinkSettingsModel::openTaskList()
{
    emit taskListRequested();
}

} // namespace qm
