#pragma once
// Runs a button or key handler of a window so that no exception leaves it
// into Qt's event code: a silent abort ends the handler, any other error goes
// to the application-wide error handler. runQuietly is the lighter guard: a
// silent abort ends the handler (false), any other error goes on to the
// application's event handler.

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

template <typename F> bool runQuietly(F &&handler)
{
    try {
        handler();
        return true;
    } catch (const platform::Abort &) {
        return false;
    }
}

} // namespace qz
