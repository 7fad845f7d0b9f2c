// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/PhoneLinkControl.h"

namespace qm {

// Stands in for the phone link: start opens no connection and does no more than call noteUse.
class NullPhoneLinkControl final : public NullRole<PhoneLinkControl> {
public:
    NullPhoneLinkControl() : NullRole(QStringLiteral("The phone link")) {}
    void start() override { noteUse(); }
};

} // namespace qm
