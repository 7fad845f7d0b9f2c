// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm::DocumentExtractor {

// The text of a saved web archive (a property list, binary or XML): its main
// resource's data in its declared text encoding, read as a web page (or as
// plain text when the resource is plain text). Throws `corrupt` when the
// archive has no main resource.
QString webArchiveToText(const QByteArray& archive, const QString& name);

} // namespace qm::DocumentExtractor
