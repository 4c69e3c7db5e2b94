/*
 * Nothing is prepared ahead here, so Wait() returns at once.
 */
#include "platform/font_configuration.h"

namespace quorlan {

FontConfigurationAhead::FontConfigurationAhead() = default;

FontConfigurationAhead::~FontConfigurationAhead() = default;

void FontConfigurationAhead::Wait() {}

} // namespace quorlan
