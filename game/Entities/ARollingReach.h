#pragma once
// The rolling hero's reach over the small things it passes (civilians, critters).

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ABaseEntity;
class APlomEntity;

namespace ARollingReach {

// The "rolled by" message every reacting kind hears.
constexpr TINT32 MESSAGE_ROLLEDBY = 5;

// Every critter and civilian within the reaction radius of the hero's size reacts; called each
// frame the hero rolls.
void ReactToRollingHero(APlomEntity* a_pHero);

// Sends MESSAGE_ROLLEDBY from the hero to every critter, then to every civilian, of the hash
// around the centre, each kind from a query of its own: looked up within the radius less one unit
// (a hair above 0 for the smallest heroes, which the hash would refuse), kept while nearer than
// the radius plus one.
void ReactAround(ABaseEntity* a_pHero, const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius);

} // namespace ARollingReach
