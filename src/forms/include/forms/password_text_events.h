#pragma once

namespace quorlan {

// Qt's text boxes tell the accessibility bus of every change of their text
// with the text itself, in password mode too (Qt 6.4): any program on the
// bus would read a password as it is typed, and the stored one whenever a
// row is shown. Once this is called, those events of a box in password
// mode carry one of its mask characters for each character instead, as
// the box shows them; everything else goes on as Qt sends it.
void MaskPasswordTextEvents();

} // namespace quorlan
