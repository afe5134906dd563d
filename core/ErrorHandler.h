#pragma once
// The application-wide error handler: every error that reaches the event
// loop unhandled ends here. Well-known engine errors become fixed warnings,
// conversion errors hints, an abort stays silent, and anything else is shown
// in an error box with the error's kind and message.

#include <QString>

#include <exception>
#include <functional>

class QObject;

namespace platform {
class EngineError;
}

namespace qz {

// Shows what the error calls for; returns after the user closed the box(es).
void HandleAppException(QObject *sender, const std::exception &error);

// The fixed warning for the first entry of an engine error, or
// "数据库操作错误" when it is not one of the known codes (the error box with
// the codes follows then).
void ShowDBEngineError(const platform::EngineError &error);

// The error box with the text, unless a message for the current error has
// already been shown; clears that mark.
void ShowPendingError(const QString &text);

// The handler in the form the application object's exception boundary takes.
std::function<void(const std::exception &)> applicationErrorHandler();

} // namespace qz
