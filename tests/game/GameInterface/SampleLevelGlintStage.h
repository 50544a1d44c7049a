#pragma once
// Sample-level stage: the sample data's glint band, "building_glint.tga", is loaded, and a glint
// attached to a sample building draws it as one more pass of the building's materials.

#include "engine/Core/TTypes.h"

namespace SampleLevelGlint {

// a_iInstance: the building's terrain instance; the glint is detached again at the end.
void CheckGlintBand(TINT a_iInstance);

} // namespace SampleLevelGlint
