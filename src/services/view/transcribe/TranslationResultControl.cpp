// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/TranslationResultControl.h"
