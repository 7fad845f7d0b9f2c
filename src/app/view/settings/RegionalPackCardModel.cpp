// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionalPackCardModel.h"

namespace qm {

RegionalPackCardModel::RegionalPackCardModel(const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{

}

} // namespace qm
