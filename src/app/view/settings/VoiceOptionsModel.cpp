// SPDX-License-Identifier: GPL-3.0-or-later
#include "VoiceOptionsModel.h"

namespace qm {

VoiceOptionsModel::VoiceOptionsModel(const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{

}

} // namespace qm
