#pragma once
// Runs a button or key handler of a window so that no exception leaves it
// into Qt's event code: a silent abort ends the handler, any other error goes
// to the application-wide error handler.

#include "core/ErrorHandler.h"
#include "platform/data/Errors.h"

#include <exception>

namespace qz {

template <typename F> void guarded(QObject *sender, F &&handler)
{
    try {
        handler();
    } catch (const platform::Abort &) {
    } catch (const std::exception &e) {
        qz::HandleAppException(sender, e);
    }
}

} // namespace qz
