#include "platform/file_privacy.h"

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

} // namespace quorlan
