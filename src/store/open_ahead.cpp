#include "store/open_ahead.h"

#include <QThread>

#include <utility>

namespace quorlan {

OpenAhead::OpenAhead(const QString& filePath, const QString& databasePassword, int busyTimeoutMs)
    : filePath_(filePath)
{
    // The toolkit takes the first thread that asks for its thread data as
    // its main thread; asked here first, the worker can never be taken for
    // it, whatever it does before the application is made.
    QThread::currentThread();
    worker_ = std::thread([this, databasePassword, busyTimeoutMs] {
        try {
            opened_.Open(filePath_, databasePassword, busyTimeoutMs);
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
}

OpenAhead::~OpenAhead()
{
    Wait();
}

void OpenAhead::Wait()
{
    if (worker_.joinable())
        worker_.join();
}

void OpenAhead::HandTo(Connection& connection)
{
    Wait();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    connection.Adopt(opened_);
}

} // namespace quorlan
