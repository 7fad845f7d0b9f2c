// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QQuickItem>
#include <QStringList>

namespace qm::test {

// Where the view under `root` does not fit the width it was given, one line
// each: every shown text that is elided or drawn wider than its box, and
// every shown item that reaches past the left or right edge of its parent by
// more than a pixel. Focus rings, which are drawn around their control on
// purpose, and the scrolled content of a list are not counted, nor the texts
// named in `excerpts` (a preview cut short by design). Empty when everything
// fits.
QStringList layoutFaults(QQuickItem* root, const QStringList& excerpts = {});

} // namespace qm::test
