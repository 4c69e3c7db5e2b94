#pragma once

#include "platform/path_access.h"

#include <QString>
#include <exception>
#include <optional>
#include <string>

namespace quorlan {

// The numbers the program reports, in the numbering its users know from the
// suite's other programs.
namespace ErrorNumber {
constexpr long InvalidArgument = 5;
constexpr long Overflow = 6;
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long DeviceIoError = 57; // an output that cannot be written
constexpr long InvalidUseOfNull = 94;
constexpr long NoCurrentRecord = 3021;
constexpr long ItemNotFound = 3265;
constexpr long IndexOutOfBounds = 35600; // a button or picture index past the collection
constexpr long ObjectClosed = 3704;
constexpr long ObjectOpen = 3705;
constexpr long DatabaseFailure = -2147467259; // SQLCipher's own errors
constexpr long RowNotLocated = -2147217864; // an edited row that is gone
} // namespace ErrorNumber

// What became of the open settings file when a failure is the file's own
// rather than a statement's: its password changed by another program (the
// key no longer opens it), its contents damaged, another file renamed over
// its path, or the file removed.
enum class FileFailure { None, KeyNoLongerOpens, Damaged, Replaced, Removed };

// A failure of the settings file told in parts, for the window to say in its
// own language what the description says in the tools' English: the file's
// path as the system writes it, SQLCipher's own words where it said any,
// and what kept this user from the file at its open.
struct FileFailureParts {
    enum class Access { Reached, Denied, ReadOnly, Missing };
    QString path;
    QString engineWords;
    Access access = Access::Reached;
    AccessDenial denial; // who refuses, when Denied
};

// The one exception type for errors that the window's events do not trap;
// caught at the boundary of every window event and shown in the standard
// error report, except that a failure of the open file itself is told to
// the user and the window stays. Descriptions never hold a password.
class AppError : public std::exception {
public:
    AppError(long number, QString description, FileFailure fileFailure = FileFailure::None,
             std::optional<FileFailureParts> parts = std::nullopt)
        : number_(number), description_(std::move(description)), what_(description_.toStdString()),
          fileFailure_(fileFailure), parts_(std::move(parts))
    {}

    long number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }
    FileFailure fileFailure() const noexcept { return fileFailure_; }
    bool IsFileFailure() const noexcept { return fileFailure_ != FileFailure::None; }
    const std::optional<FileFailureParts>& parts() const noexcept { return parts_; }

private:
    long number_;
    QString description_;
    std::string what_;
    FileFailure fileFailure_;
    std::optional<FileFailureParts> parts_;
};

} // namespace quorlan
