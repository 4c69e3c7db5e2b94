#include "platform/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace quorlan {

// fontconfig's set-up is its own: the configuration FcInit makes is the
// current one, which Qt's font database then finds made.
FontConfigurationAhead::FontConfigurationAhead() : reading_(std::make_unique<WorkBeside<void>>([] { FcInit(); })) {}

FontConfigurationAhead::~FontConfigurationAhead() = default;

void FontConfigurationAhead::Wait()
{
    if (reading_)
        reading_->Get();
    reading_.reset();
}

} // namespace quorlan
