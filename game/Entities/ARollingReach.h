#pragma once
// The rolling hero's reach over the small things it passes (civilians, critters).

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ABaseEntity;
class AEntityHashFilter;

namespace ARollingReach {

// The "rolled by" message every reacting kind hears.
constexpr TINT32 MESSAGE_ROLLEDBY = 5;

// Sends MESSAGE_ROLLEDBY from the hero to every entity the filter admits around the centre: looked
// up within the radius less one unit (a hair above 0 for the smallest heroes, which the hash would
// refuse), kept while nearer than the radius plus one.
void SendRolledBy(ABaseEntity* a_pHero, const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius, AEntityHashFilter& a_rFilter);

} // namespace ARollingReach
