// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationResumeError.h"

namespace qm {
namespace {

// Pairs each error code with a fixed text for what(), while the code is kept beside it for callers
// that need to tell the cases apart.
const char* describe(TranslationResumeError::Code code)
{
    switch (code) {
    case TranslationResumeError::Code::readUnknown:
        return "The file could not be read (file error 256)";
    case TranslationResumeError::Code::writeNoPermission:
        return "The file may not be changed (file error 513)";
    case TranslationResumeError::Code::invalidFileName:
        return "The file name is not valid (file error 514)";
    }
    // Reached only by a value outside the enumerators, for example from a cast.
    return "File error";
}

} // namespace

TranslationResumeError::TranslationResumeError(Code code)
    : std::runtime_error(describe(code))
    , m_code(code)
{
}

} // namespace qm
