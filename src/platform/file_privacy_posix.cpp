#include "platform/file_privacy.h"

#include <QFile>

#include <sys/stat.h>

namespace quorlan {

bool OthersMayRead(int fileDescriptor)
{
    struct stat status {};
    // A file whose mode cannot be read counts as open to others.
    if (::fstat(fileDescriptor, &status) != 0)
        return true;
    return (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

NewFileOutcome CreateOwnersFile(const QString& path, QString& error)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return NewFileOutcome::Made;
    error = file.errorString();
    return file.exists() ? NewFileOutcome::Exists : NewFileOutcome::Failed;
}

} // namespace quorlan
