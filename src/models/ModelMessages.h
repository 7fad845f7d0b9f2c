// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm::modelmessages {

// The interface-language rendering of a message key whose "%@" placeholders
// are filled, in order, with `arguments` (usable from any thread).
QString localized(const QString& key, const QStringList& arguments = {});

} // namespace qm::modelmessages
