#pragma once

#include "platform/work_beside.h"

#include <memory>

namespace quorlan {

// The system's font configuration read on a thread of its own from before
// Qt starts: Qt reads it at its first font (fontconfig's files and its cache
// of every face, several milliseconds), so that whoever first asks for a font
// waits for what is left of it. Windows has nothing of the kind to read.
class FontConfigurationAhead {
public:
    FontConfigurationAhead();
    // Waits for the reading, whether or not anyone did.
    ~FontConfigurationAhead();
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

    // Waits until the configuration is read; from one thread, once.
    void Wait();

private:
    std::unique_ptr<WorkBeside<void>> reading_;
};

} // namespace quorlan
