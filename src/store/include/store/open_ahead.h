#pragma once

#include "platform/work_beside.h"
#include "store/connection.h"

#include <QString>

namespace quorlan {

// The settings file opened on a thread of its own, so that the key
// derivation, most of an open's time, runs while Qt starts and the
// window is built. Nothing but the open runs there: the connection is handed
// over whole before anything uses it, or the open's error is raised where it
// is handed over, as a direct open would raise it.
class OpenAhead {
public:
    OpenAhead(const QString& filePath, const QString& databasePassword, int busyTimeoutMs);
    // Waits for the open, whether or not it was handed over.
    ~OpenAhead() = default;
    OpenAhead(const OpenAhead&) = delete;
    OpenAhead& operator=(const OpenAhead&) = delete;

    const QString& FilePath() const { return filePath_; }

    // Waits for the open and hands it over, once; the open's AppError if it
    // failed.
    Connection Take();

private:
    const QString filePath_;
    WorkBeside<Connection> opened_;
};

} // namespace quorlan
