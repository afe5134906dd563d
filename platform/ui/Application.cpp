#include "platform/ui/Application.h"

#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"

#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {
ErrorHandler &installed()
{
    static ErrorHandler handler;
    return handler;
}
} // namespace

void setErrorHandler(ErrorHandler handler)
{
    installed() = std::move(handler);
}

bool isAbort(const std::exception &error)
{
    return dynamic_cast<const Abort *>(&error) != nullptr;
}

void defaultErrorHandler(const std::exception &error)
{
    if (isAbort(error))
        return;
    QString text;
    if (const auto *e = dynamic_cast<const Error *>(&error))
        text = e->kindName() + QLatin1Char(':') + e->message();
    else
        text = QStringLiteral("Exception:") + QString::fromLocal8Bit(error.what());
    MessageRequest request;
    request.kind = MessageKind::Error;
    request.title = QCoreApplication::applicationName();
    request.text = text;
    request.topmost = true;
    DialogPresenter::current().message(request);
}

void handleException(const std::exception &error) noexcept
{
    try {
        if (installed())
            installed()(error);
        else
            defaultErrorHandler(error);
    } catch (...) {
        // The handler itself must not bring the program down.
        qWarning("application error handler failed while handling: %s", error.what());
    }
}

void handleCurrentException() noexcept
{
    try {
        throw;
    } catch (const std::exception &e) {
        handleException(e);
    } catch (...) {
        handleException(std::runtime_error("unknown exception"));
    }
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
#if defined(__GLIBC__)
    // A large window's backing store and the images grabbed of it, a few MB
    // each, are made and freed on full repaints. Left to adjust itself, the
    // allocator hands such blocks fresh mappings, page-faulted anew each
    // time, until it has seen one freed, so whether the first windows pay
    // for it depends on what ran before. Blocks below the most it would
    // adjust to stay in the heap from the start.
    mallopt(M_MMAP_THRESHOLD, kHeapBlockMax);
#endif
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        handleException(e);
    } catch (...) {
        handleException(std::runtime_error("unknown exception"));
    }
    return false;
}

} // namespace platform
