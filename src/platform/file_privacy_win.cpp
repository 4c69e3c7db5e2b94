#include "platform/file_privacy.h"

namespace quorlan {

bool OthersMayRead(int)
{
    // Windows keeps who may read a file in its access list, not in a mode:
    // there is no mode to judge, and the folder's access list decides.
    return false;
}

} // namespace quorlan
