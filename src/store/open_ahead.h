#pragma once

#include "store/connection.h"

#include <QString>

#include <exception>
#include <thread>

namespace quorlan {

// The settings file opened on a thread of its own, so that the key
// derivation, most of an open's time, runs while the toolkit starts and the
// window is built. Nothing but the open runs there: the connection is handed
// over whole before anything uses it, or the open's error is raised where it
// is handed over, as a direct open would raise it.
class OpenAhead {
public:
    OpenAhead(const QString& filePath, const QString& databasePassword, int busyTimeoutMs);
    // Waits for the open, whether or not it was handed over.
    ~OpenAhead();
    OpenAhead(const OpenAhead&) = delete;
    OpenAhead& operator=(const OpenAhead&) = delete;

    const QString& FilePath() const { return filePath_; }

    // Waits for the open and moves it into connection, which is closed; the
    // open's AppError if it failed.
    void HandTo(Connection& connection);

private:
    void Wait();

    const QString filePath_;
    Connection opened_;
    std::exception_ptr failure_;
    std::thread worker_;
};

} // namespace quorlan
