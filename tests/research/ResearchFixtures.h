// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchDossier.h"
#include "research/ResearchSource.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace qm::test {

// A source over `text` with its true digest and fixed identity and dates.
ResearchSource researchSource(const QString& text, const QString& idText = "11111111-2222-4333-8444-555555555555");
// A new collection over the given sources, as the store creates one.
ResearchDossier researchDossier(const std::vector<ResearchSource>& sources);
QJsonObject objectOf(const QByteArray& json);

} // namespace qm::test
