#pragma once
// Reads kitpack's text description of an event project and its banks (format in
// docs/kit-formats.md): one statement a line, '#' starts a comment.
//   project NAME
//   category NAME [volume=V]
//   bank FILE
//   sound NAME [wave=sine|square] [hz=F] [ms=N] [rate=R] [channels=C] [amp=A] [codec=wav|ogg]
//   group PATH
//   event NAME [sample=BANK:SOUND]... [loop=0|1] [volume=V] [pitch=P] [3d=MIN,MAX]
//              [maxplay=N] [category=NAME] [param=NAME,MIN,MAX]... [fadeout=MS]

#include <string>

#include "tools/formats/KitPack.h"

namespace VarenFormats {

// False with "line N: reason" in a_rError on the first bad line.
bool ParseKitPackText(const std::string& a_rText, KitPackProject& a_rProject, std::string& a_rError);

} // namespace VarenFormats
