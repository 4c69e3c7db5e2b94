#pragma once

#include "platform/file_identity.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>
#include <string_view>

namespace quorlan {

// Where list and export write their rows, as the rows come: standard
// output, a stream (a pipe or a character device) written into as it is, or
// a regular file replaced whole at Finish, so that a failed export leaves
// the earlier file as it was. A write that fails is an AppError that names
// the output and the system's reason.
class RowsOutput {
public:
    static RowsOutput StandardOutput();
    // Looks at path before the settings file is read, and refuses (an
    // AppError) what writing there would destroy: the settings file itself
    // or its journal under any name, a folder, a socket, a block device.
    // "-" is standard output.
    static RowsOutput ForExport(const QString& path, const QString& settingsPath);

    RowsOutput(RowsOutput&&) = default;
    ~RowsOutput();

    void Open();
    void Write(std::string_view bytes);
    // Everything written has reached the stream, or the new file has taken
    // the old one's place.
    void Finish();

private:
    RowsOutput(QString path, FileKind kind);
    [[noreturn]] void FailWriting() const;

    QString path_; // empty: standard output
    FileKind kind_;
    std::unique_ptr<QFileDevice> device_;
};

} // namespace quorlan
