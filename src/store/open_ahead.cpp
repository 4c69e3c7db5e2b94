#include "store/open_ahead.h"

#include <QThread>

namespace quorlan {

OpenAhead::OpenAhead(const QString& filePath, const QString& databasePassword, int busyTimeoutMs)
    : filePath_(filePath)
{
    // Qt takes the first thread that asks for its thread data as
    // its main thread; asked here first, the worker can never be taken for
    // it, whatever it does before the application is made.
    QThread::currentThread();
    opened_ = std::async(std::launch::async, [filePath, databasePassword, busyTimeoutMs] {
        Connection connection;
        connection.Open(filePath, databasePassword, busyTimeoutMs);
        return connection;
    });
}

Connection OpenAhead::Take()
{
    return opened_.get();
}

} // namespace quorlan
