#pragma once
// The level kit's placements (LevelKit.h): placed entities of the common kinds with their links,
// and a paint challenge with its revolutionary. Ids are the level's own; the world is y-down,
// the ground at y 0.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/formats/ChallengeDataWriter.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace SampleData {

using KitEntity = VarenFormats::PlacedEntityBuilder::Entity;
using KitParam = VarenFormats::PlacedEntityBuilder::Param;

// The half extents most placed things take: a unit across, two high.
constexpr VarenFormats::PlacedEntityBuilder::Vector KIT_HALF_EXTENTS = {0.5f, 1.0f, 0.5f, 1.0f};

// An entity of class a_szClass at (x, y, z) with its parameters.
KitEntity KitPlaced(const char* a_szClass, int32_t a_iID, float a_fX, float a_fY, float a_fZ, std::vector<KitParam> a_vecParams,
                    const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents = KIT_HALF_EXTENTS);

// A paint bot of a colour (its capsule standing on the ground).
KitEntity KitPaintBot(int32_t a_iID, float a_fX, float a_fZ, int32_t a_iColour);
// A placed enemy wrapper of an enemy type, 1 above the ground; the level's region needs a pool
// of that type (KitLevel::m_vecEnemyPools).
KitEntity KitEnemy(int32_t a_iID, float a_fX, float a_fZ, int32_t a_iEnemyType);
// A pickup of class a_szClass (APickupEnergy, APickupLife, ...) of model a_szModel hanging
// a_fHeight over the ground, its half size a_fHalf, with its own parameters ("Energy", ...).
KitEntity KitPickup(const char* a_szClass, int32_t a_iID, float a_fX, float a_fHeight, float a_fZ, const char* a_szModel,
                    float a_fHalf, std::vector<KitParam> a_vecParams);
// A trigger box of class a_szClass (APropTrigger, APropTriggerHelp, ...) standing on the ground
// at (x, z), sending its message to a_vecTargets.
KitEntity KitTrigger(const char* a_szClass, int32_t a_iID, float a_fX, float a_fZ, const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents,
                     std::vector<KitParam> a_vecParams, std::vector<int32_t> a_vecTargets);

// A checkpoint: a trigger box standing on the ground at (x, z) that moves the hero's respawn
// point, when the hero enters it, to a_rRespawn (1 above the ground there) facing along
// a_rFacing (x, z).
KitEntity KitCheckpoint(int32_t a_iID, float a_fX, float a_fZ, const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents,
                        const std::array<float, 2>& a_rRespawn, const std::array<float, 2>& a_rFacing);

// The same on a roof or a platform: the box standing at height a_fHeight over the ground, the
// respawn point 1 above that height.
KitEntity KitCheckpointAt(int32_t a_iID, float a_fX, float a_fZ, float a_fHeight, const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents,
                          const std::array<float, 2>& a_rRespawn, const std::array<float, 2>& a_rFacing);

// A lift: a cube platform of model a_szModel riding waypoint set a_iSet (a chain from its bottom
// to its top, KitLevel::m_vecWaypointSets) up and down without end, placed at the set's first node.
KitEntity KitLift(int32_t a_iID, const std::array<float, 3>& a_rBottom, int a_iSet, const char* a_szModel, float a_fSpeed);

// The level's exit: the door "exit_door" behind its grate "exit_grate" (EXIT_DOOR_GRATE_DISTANCE
// further along +z) and the level-complete trigger on the grate, linked to both. The door opens
// on a message (a challenge's linked entity), and the hero's Z-jump into the open exit ends the
// level.
struct KitExit
{
	int32_t m_iDoor, m_iGrate, m_iTrigger;
	float m_fX, m_fZ;
};
void AddKitExit(std::vector<KitEntity>& a_rEntities, const KitExit& a_rExit);

// A paint challenge whose revolutionary stands at (x, z): the buildings a_vecBuildings (indices
// into the level's buildings) in any colour within a_iSeconds, opening a_vecOpens (entity ids)
// when won. a_uiFlags: the challenge record's data flags (stars, briefing, painting while rolling).
VarenFormats::ChallengeSpec KitPaintChallenge(int32_t a_iGUID, float a_fX, float a_fZ, uint32_t a_uiFlags, int32_t a_iText,
                                              int16_t a_iSeconds, const std::vector<int32_t>& a_vecBuildings,
                                              std::vector<int32_t> a_vecOpens);

// A Z-jump challenge whose revolutionary stands at (x, z): the Z-jump sets a_vecSets (indices
// into the level's Z-jump data) within a_iSeconds, opening a_vecOpens (entity ids) when won.
VarenFormats::ChallengeSpec KitZJumpChallenge(int32_t a_iGUID, float a_fX, float a_fZ, uint32_t a_uiFlags, int32_t a_iText,
                                              int16_t a_iSeconds, const std::vector<int32_t>& a_vecSets,
                                              std::vector<int32_t> a_vecOpens);

// A race whose revolutionary stands at (x, z): the hero passes the nodes of waypoint set a_iSet
// (KitLevel::m_vecWaypointSets, a chain from its first node to its last) within a_iSeconds
// (-1: untimed), each node adding a_iBonus seconds to a timed race's clock and, in a sprint, to the
// level's; won at the last node, opening a_vecOpens (entity ids). a_uiFlags as for a paint
// challenge.
VarenFormats::ChallengeSpec KitRaceChallenge(int32_t a_iGUID, float a_fX, float a_fZ, uint32_t a_uiFlags, int16_t a_iSeconds,
                                             int32_t a_iSet, int32_t a_iBonus, std::vector<int32_t> a_vecOpens);

// A wind launcher: a box of wind standing on the ground at (x, z), a_rHalfExtents its half size,
// that carries a hero entering it along a_rAlong (x, z: +x, -x, +z or -z) and, as the hero leaves
// its far end, throws it on an arc to a_rTarget (x, y, z).
KitEntity KitLauncher(int32_t a_iID, float a_fX, float a_fZ, const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents,
                      const std::array<float, 2>& a_rAlong, const std::array<float, 3>& a_rTarget);

} // namespace SampleData
