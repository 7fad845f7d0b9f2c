// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentFailureText.h"

#include "assistant/tools/AssistantToolError.h"
#include "base/CancellationError.h"
#include "llm/MLXError.h"
#include "llm/query/LLMQuery.h"

namespace qm {

// Rethrows the failure and lets the first matching catch clause choose the text. The specific
// types must stay ahead of std::exception, or one derived from it would be described by what()
// instead of its own message. The failure must not be null, since rethrowing a null exception_ptr
// is undefined.
QString failureDescription(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AssistantToolError& error) {
        return error.message();
    } catch (const MLXError& error) {
        return error.message();
    } catch (const LLMQuery::LLMError& error) {
        return error.message();
    } catch (const CancellationError&) {
        return u"Cancelled"_qs;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"unknown error"_qs;
    }
}

} // namespace qm
