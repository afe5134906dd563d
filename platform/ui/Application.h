#pragma once
// The exception boundary: exceptions never cross Qt's event loop. The
// application object catches whatever an event handler or slot throws and
// hands it to the application error handler, which the program replaces
// with its own (the default one stays silent for an abort and shows any
// other error in an error box through the dialog presenter).

#include <QApplication>

#include <exception>
#include <functional>

namespace platform {

using ErrorHandler = std::function<void(const std::exception &error)>;

// Replaces the application error handler; an empty handler restores the default.
void setErrorHandler(ErrorHandler handler);
// Hands an error to the application error handler; never throws.
void handleException(const std::exception &error) noexcept;
// Inside a catch block: hands the exception being handled to the handler.
void handleCurrentException() noexcept;
// True for the silent abort (platform::Abort).
bool isAbort(const std::exception &error);
// The default handler: nothing for an abort, an error box with
// "<kind>:<message>" for anything else.
void defaultErrorHandler(const std::exception &error);

// Also fixes the allocator's threshold for mapping large blocks: a block
// below kHeapBlockMax always comes from the heap.
class Application : public QApplication {
    Q_OBJECT
public:
    static constexpr int kHeapBlockMax = 32 * 1024 * 1024;

    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace platform
