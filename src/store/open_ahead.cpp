#include "store/open_ahead.h"

#include <utility>

namespace quorlan {

OpenAhead::OpenAhead(const QString& filePath, const QString& databasePassword, int busyTimeoutMs)
    : filePath_(filePath)
{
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
