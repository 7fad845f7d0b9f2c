// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/answer/AskBarViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace qm {

// Makes the Ask flow's state a typed QML property of the overlay.
struct AskBarViewModelForeign {
    Q_GADGET
    QML_FOREIGN(qm::AskBarViewModel)
    QML_NAMED_ELEMENT(AskBarViewModel)
    QML_UNCREATABLE("Owned by the Ask bar's controller")
};

} // namespace qm
