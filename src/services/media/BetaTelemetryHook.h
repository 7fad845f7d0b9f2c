// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

#include <functional>

namespace qm::MediaDownloader {

// Records one usage event (a name, numbers and text tags) in the local usage
// record. Until the product-health area fills it, events go nowhere; tests
// capture them here.
using BetaTelemetryRecorder = std::function<void(const QString& name, const QMap<QString, double>& numbers,
                                                 const QMap<QString, QString>& tags)>;
BetaTelemetryRecorder& betaTelemetryRecorder();

} // namespace qm::MediaDownloader
