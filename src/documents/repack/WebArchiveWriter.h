// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace qm::DocumentRepacker {

// A binary property list whose main resource is `html`, "text/html" in UTF-8:
// the web archive format.
QByteArray webArchiveDocument(const QByteArray& html);

} // namespace qm::DocumentRepacker
