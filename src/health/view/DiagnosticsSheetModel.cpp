// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/DiagnosticsSheetModel.h"

#include "base/RequiredCollaborator.h"
#include "base/ThreadContract.h"
#include "base/WorkPool.h"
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

namespace qm {

DiagnosticsSheetModel::DiagnosticsSheetModel(QString context, Environment environment, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_environment(std::move(environment)),
      m_work(requiredCollaborator(m_environment.work, "DiagnosticsSheetModel", "work pool"))
{
}

UserDefaults& DiagnosticsSheetModel::defaults() const
{
    return requiredCollaborator(m_environment.defaults, "DiagnosticsSheetModel", "settings");
}

const HttpClient& DiagnosticsSheetModel::client() const
{
    return requiredCollaborator(m_environment.client, "DiagnosticsSheetModel", "HTTP client");
}

bool DiagnosticsSheetModel::canSend() const
{
    QM_EXPECT_MAIN_THREAD();
    return SettingsKeys::developerMode.read(defaults()) && DiagnosticsReport::uploadURL(defaults()).has_value();
}

void DiagnosticsSheetModel::load()
{
    QM_EXPECT_MAIN_THREAD();
    build(false);
}

void DiagnosticsSheetModel::build(bool includeNetwork)
{
    m_building = true;
    emit changed();
    DiagnosticsFacts facts = m_environment.facts ? m_environment.facts(m_context) : DiagnosticsFacts{};
    m_work.start(this,
                 [facts = std::move(facts), targets = m_environment.targets,
                  http = includeNetwork ? &client() : nullptr,
                  includeNetwork](std::stop_token stop) {
                     std::optional<QStringList> network;
                     if (includeNetwork)
                         network = DiagnosticsReport::checkNetwork(targets, *http, stop);
                     return DiagnosticsReport::build(facts, network);
                 },
                 [this, includeNetwork](const QString& report) {
                     m_report = report;
                     m_networkChecked = m_networkChecked || includeNetwork;
                     m_building = false;
                     emit changed();
                 });
}

void DiagnosticsSheetModel::setNote(const QString& note, bool failure)
{
    m_sentNote = note;
    m_sentNoteIsFailure = failure;
    emit changed();
}

void DiagnosticsSheetModel::copyReport()
{
    QM_EXPECT_MAIN_THREAD();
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
    QM_EXPECT_MAIN_THREAD();
    if (m_building)
        return;
    m_work.start(this, [report = m_report](std::stop_token) { return DiagnosticsReport::writeToDesktop(report); },
                 [this](const std::optional<QString>& saved) {
                     if (!saved)
                         return;
                     FileManager& files = m_environment.files ? *m_environment.files : FileManager::desktop();
                     files.revealFile(*saved);
                     setNote(formatPlaceholders(
                         localized(QStringLiteral("Saved as “%@” and shown in the file manager — send that file.")),
                         {QFileInfo(*saved).fileName()}));
                 });
}

void DiagnosticsSheetModel::checkConnection()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_building || m_networkChecked)
        return;
    build(true);
}

void DiagnosticsSheetModel::sendReport()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_building || m_sending || !canSend())
        return;
    m_sending = true;
    emit changed();
    const ApplicationPackage& package = ApplicationPackage::shared();
    m_work.start(this,
                 [report = m_report, store = &defaults(), http = &client(), version = package.shortVersion(),
                  build = package.buildVersion()](std::stop_token stop) {
                     return DiagnosticsReport::upload(report, *store, version, build, *http, stop);
                 },
                 [this](bool sent) {
                     m_sending = false;
                     if (sent)
                         setNote(localized(QStringLiteral("Sent. Thank you — this is what lets us fix it.")));
                     else
                         setNote(localized(QStringLiteral("Could not send it. Copy or save the report and send it another way.")), true);
                 });
}

void DiagnosticsSheetModel::close()
{
    QM_EXPECT_MAIN_THREAD();
    emit dismissRequested();
}

} // namespace qm
