// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/DiagnosticsSheetModel.h"

#include "base/MainThread.h"
#include "core/ApplicationPackage.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/SettingsKeys.h"
#include "platform/FileManager.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <thread>

namespace qm {

DiagnosticsSheetModel::DiagnosticsSheetModel(QString context, Environment environment, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_environment(std::move(environment))
{
}

UserDefaults& DiagnosticsSheetModel::defaults() const
{
    return m_environment.defaults ? *m_environment.defaults : UserDefaults::standard();
}

bool DiagnosticsSheetModel::canSend() const
{
    return SettingsKeys::developerMode.read(defaults()) && DiagnosticsReport::uploadURL(defaults()).has_value();
}

void DiagnosticsSheetModel::load()
{
    build(false);
}

void DiagnosticsSheetModel::build(bool includeNetwork)
{
    m_building = true;
    emit changed();
    DiagnosticsFacts facts = m_environment.facts ? m_environment.facts(m_context) : DiagnosticsFacts{};
    const HttpClient* client = m_environment.client ? m_environment.client : &HttpClient::shared();
    QPointer<DiagnosticsSheetModel> self(this);
    std::thread([self, facts = std::move(facts), targets = m_environment.targets, client, includeNetwork] {
        std::optional<QStringList> network;
        if (includeNetwork)
            network = DiagnosticsReport::checkNetwork(targets, *client);
        const QString report = DiagnosticsReport::build(facts, network);
        postToMainThread([self, report, includeNetwork] {
            if (!self)
                return;
            self->m_report = report;
            self->m_networkChecked = self->m_networkChecked || includeNetwork;
            self->m_building = false;
            emit self->changed();
        });
    }).detach();
}

void DiagnosticsSheetModel::setNote(const QString& note, bool failure)
{
    m_sentNote = note;
    m_sentNoteIsFailure = failure;
    emit changed();
}

void DiagnosticsSheetModel::copyReport()
{
    if (m_building)
        return;
    if (m_environment.copyText)
        m_environment.copyText(m_report);
    else if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(m_report);
    m_copied = true;
    setNote(localized(QStringLiteral("Copied — paste it into a message to the developer.")));
}

void DiagnosticsSheetModel::saveReport()
{
    if (m_building)
        return;
    QPointer<DiagnosticsSheetModel> self(this);
    std::thread([self, report = m_report] {
        const std::optional<QString> saved = DiagnosticsReport::writeToDesktop(report);
        postToMainThread([self, saved] {
            if (!self || !saved)
                return;
            FileManager& files = self->m_environment.files ? *self->m_environment.files : FileManager::desktop();
            files.revealFile(*saved);
            self->setNote(formatPlaceholders(
                localized(QStringLiteral("Saved as “%@” and shown in the file manager — send that file.")),
                {QFileInfo(*saved).fileName()}));
        });
    }).detach();
}

void DiagnosticsSheetModel::checkConnection()
{
    if (m_building || m_networkChecked)
        return;
    build(true);
}

void DiagnosticsSheetModel::sendReport()
{
    if (m_building || m_sending || !canSend())
        return;
    m_sending = true;
    emit changed();
    const HttpClient* client = m_environment.client ? m_environment.client : &HttpClient::shared();
    UserDefaults* store = &defaults();
    const ApplicationPackage& package = ApplicationPackage::shared();
    QPointer<DiagnosticsSheetModel> self(this);
    std::thread([self, report = m_report, store, client, version = package.shortVersion(), build = package.buildVersion()] {
        const bool sent = DiagnosticsReport::upload(report, *store, version, build, *client);
        postToMainThread([self, sent] {
            if (!self)
                return;
            self->m_sending = false;
            if (sent)
                self->setNote(localized(QStringLiteral("Sent. Thank you — this is what lets us fix it.")));
            else
                self->setNote(localized(QStringLiteral("Could not send it. Copy or save the report and send it another way.")), true);
        });
    }).detach();
}

void DiagnosticsSheetModel::close()
{
    emit dismissRequested();
}

} // namespace qm
