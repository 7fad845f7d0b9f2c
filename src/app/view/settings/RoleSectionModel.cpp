// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleSectionModel.h"

namespace qm {

RoleSectionModel::RoleSectionModel(AdaptiveModelRole role, const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    Q_UNUSED(role);
}

} // namespace qm
