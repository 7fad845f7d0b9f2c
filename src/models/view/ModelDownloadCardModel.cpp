// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/view/ModelDownloadCardModel.h"

#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "platform/FileManager.h"
#include "platform/UserDefaults.h"
#include "models/view/ModelDownloadRoleLabel.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace qm {

namespace {

// The whole percentage, truncated toward zero.
QString percentText(double fraction)
{
    return QString::number(static_cast<long long>(std::trunc(fraction * 100))) + QLatin1Char('%');
}

// The path with the user's home folder written as "~".
QString abbreviatedPath(const QString& path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

ModelDownloadCardList::Row rowOf(const ModelDownloadCenter::Item& item, bool showModelNames, bool developerMode)
{
    ModelDownloadCardList::Row row;
    row.id = item.id;
    row.title = showModelNames ? item.displayName : modelDownloadRoleLabel(item.id, item.displayName);
    // A fraction that is not a finite number tells no progress: the card
    // stays indeterminate rather than showing a meaningless percentage.
    if (item.fraction && std::isfinite(*item.fraction)) {
        row.determinate = true;
        row.fraction = *item.fraction;
        row.percentText = percentText(*item.fraction);
    }
    row.canCancel = bool(item.cancel);
    if (developerMode)
        row.destinationText = abbreviatedPath(item.destination);
    row.note = showModelNames ? item.note : localizedFromDefaults(QStringLiteral("Downloading and verifying local files"));
    return row;
}

} // namespace

ModelDownloadCardModel::ModelDownloadCardModel(ModelDownloadCenter& center, UserDefaults& defaults, FileManager& files,
                                               QObject* parent)
    : QObject(parent)
    , m_center(center)
    , m_defaults(defaults)
    , m_files(files)
{
    connect(&m_center, &ModelDownloadCenter::itemsChanged, this, &ModelDownloadCardModel::refresh);
    auto* settings = new SettingsWatch(
        m_defaults, {SettingsKeys::showModelNames.name(), SettingsKeys::developerMode.name()}, this);
    connect(settings, &SettingsWatch::changed, this, &ModelDownloadCardModel::refresh);
    InterfaceLanguage::followChanges(this, [this] {
        refresh();
        emit textsChanged();
    });
    refresh();
}

void ModelDownloadCardModel::cancel(const QString& id)
{
    m_center.cancel(id);
}

void ModelDownloadCardModel::reveal(const QString& id)
{
    for (const ModelDownloadCenter::Item& item : m_center.items()) {
        if (item.id != id)
            continue;
        // No destination names no folder: revealing would show the process's
        // working folder instead.
        if (item.destination.isEmpty())
            return;
        const QFileInfo destination(item.destination);
        // The download may not have created its file yet: show the folder it goes into.
        m_files.revealFile(destination.exists() ? destination.absoluteFilePath() : destination.absolutePath());
        return;
    }
}

void ModelDownloadCardModel::refresh()
{
    const bool showModelNames = SettingsKeys::showModelNames.read(m_defaults);
    const bool developerMode = SettingsKeys::developerMode.read(m_defaults);
    QList<ModelDownloadCardList::Row> rows;
    for (const ModelDownloadCenter::Item& item : m_center.items())
        rows.append(rowOf(item, showModelNames, developerMode));
    const bool wasShown = shown();
    m_cards.setRows(rows);
    if (shown() != wasShown)
        emit shownChanged();
}

} // namespace qm
