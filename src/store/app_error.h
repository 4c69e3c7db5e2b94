#pragma once

#include <QString>
#include <exception>
#include <string>

namespace quorlan {

// The numbers the program reports, in the numbering its users know from the
// suite's other programs.
namespace ErrorNumber {
constexpr long InvalidArgument = 5;
constexpr long Overflow = 6;
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long DeviceIoError = 57;   // an output that cannot be written
constexpr long InvalidUseOfNull = 94;
constexpr long NoCurrentRecord = 3021;
constexpr long ItemNotFound = 3265;
constexpr long IndexOutOfBounds = 35600;   // a button or picture index past the collection
constexpr long ObjectClosed = 3704;
constexpr long ObjectOpen = 3705;
constexpr long DatabaseFailure = -2147467259;   // the engine's own errors
constexpr long RowNotLocated = -2147217864;     // an edited row that is gone
} // namespace ErrorNumber

// The one exception type for errors that the window's events do not trap;
// caught at the boundary of every window event and shown in the standard
// error report. Descriptions never hold a password.
class AppError : public std::exception {
public:
    AppError(long number, QString description)
        : number_(number), description_(std::move(description)), what_(description_.toStdString()) {}

    long number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    long number_;
    QString description_;
    std::string what_;
};

} // namespace quorlan
