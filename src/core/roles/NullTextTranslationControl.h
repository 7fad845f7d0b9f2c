// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/TextTranslationControl.h"

namespace qm {

class NullTextTranslationControl final : public NullRole<TextTranslationControl> {
public:
    NullTextTranslationControl() : NullRole(QStringLiteral("The translation client")) {}
    std::optional<QString> translate(const QString&, const std::optional<QString>&, const QString&,
                                     std::stop_token) override
    {
        return noted(std::optional<QString>());
    }
};

} // namespace qm
