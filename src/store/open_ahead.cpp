#include "store/open_ahead.h"

#include <QThread>

namespace quorlan {

namespace {

// The open that runs on the thread of its own.
auto OpenOf(const QString& filePath, const QString& databasePassword, int busyTimeoutMs)
{
    // Qt takes the first thread that asks for its thread data as
    // its main thread; asked here first, the worker can never be taken for
    // it, whatever it does before the application is made.
    QThread::currentThread();
    return [filePath, databasePassword, busyTimeoutMs] {
        Connection connection;
        connection.Open(filePath, databasePassword, busyTimeoutMs);
        return connection;
    };
}

} // namespace

OpenAhead::OpenAhead(const QString& filePath, const QString& databasePassword, int busyTimeoutMs)
    : filePath_(filePath), opened_(OpenOf(filePath, databasePassword, busyTimeoutMs))
{}

Connection OpenAhead::Take()
{
    return opened_.Get();
}

} // namespace quorlan
