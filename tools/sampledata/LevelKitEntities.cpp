/*
 * Builds the placed entities and challenge records that a sample level lists in its description.
 * KitPlaced fills in what all entities share, and the other entity makers add class names,
 * parameters and targets on top; KitTrigger is in turn the base of checkpoints and launchers.
 * Challenges go through KitChallenge in the same way. Nothing is written to a file here: the
 * returned values go into a KitLevel, whose writers later turn building numbers into terrain
 * indices.
 */
#include "tools/sampledata/LevelKitEntities.h"

#include "tools/formats/RecordImage.h"
#include "tools/sampledata/SampleExitDoor.h"

namespace SampleData {

// The position is taken as world coordinates, y-down; callers that think in heights negate them
// first.
KitEntity KitPlaced(const char* a_szClass, int32_t a_iID, float a_fX, float a_fY, float a_fZ, std::vector<KitParam> a_vecParams,
                    const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents)
{
	KitEntity oEntity;
	oEntity.m_strClass = a_szClass;
	oEntity.m_iID = a_iID;
	oEntity.SetPosition(a_fX, a_fY, a_fZ);
	oEntity.m_afExtents = a_rHalfExtents;
	oEntity.m_vecParams = std::move(a_vecParams);
	return oEntity;
}

KitEntity KitPaintBot(int32_t a_iID, float a_fX, float a_fZ, int32_t a_iColour)
{
	return KitPlaced("ABigPaintBot", a_iID, a_fX, 0.0f, a_fZ, {KitParam::Int("Colour", a_iColour)});
}

// Placed at y -1, which is 1 above the ground, while the paint bot stands at y 0.
KitEntity KitEnemy(int32_t a_iID, float a_fX, float a_fZ, int32_t a_iEnemyType)
{
	return KitPlaced("AEnemyWrapper", a_iID, a_fX, -1.0f, a_fZ, {KitParam::Int("EnemyType", a_iEnemyType)});
}

// The height is upward, so 2 becomes y -2. The same half size on each axis makes the box a cube.
KitEntity KitPickup(const char* a_szClass, int32_t a_iID, float a_fX, float a_fHeight, float a_fZ, const char* a_szModel,
                    float a_fHalf, std::vector<KitParam> a_vecParams)
{
	// The model goes in front of the caller's parameters, so "Mesh" is always the first one.
	a_vecParams.insert(a_vecParams.begin(), KitParam::Text("Mesh", a_szModel));
	return KitPlaced(a_szClass, a_iID, a_fX, -a_fHeight, a_fZ, std::move(a_vecParams), {a_fHalf, a_fHalf, a_fHalf, 1.0f});
}

KitEntity KitTrigger(const char* a_szClass, int32_t a_iID, float a_fX, float a_fZ, const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents,
                     std::vector<KitParam> a_vecParams, std::vector<int32_t> a_vecTargets)
{
	// A box's placed point is the middle of its bottom face.
	KitEntity oTrigger = KitPlaced(a_szClass, a_iID, a_fX, 0.0f, a_fZ, std::move(a_vecParams), a_rHalfExtents);
	// Targets are the IDs of other entities, so they must match the IDs those are placed with.
	oTrigger.m_vecTargets = std::move(a_vecTargets);
	return oTrigger;
}

KitEntity KitCheckpoint(int32_t a_iID, float a_fX, float a_fZ, const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents,
                        const std::array<float, 2>& a_rRespawn, const std::array<float, 2>& a_rFacing)
{
	return KitCheckpointAt(a_iID, a_fX, a_fZ, 0.0f, a_rHalfExtents, a_rRespawn, a_rFacing);
}

// For a height of 4 the trigger's base is at y -4 and the respawn point at y -5, 1 above that
// floor. The respawn point and facing are (x, z) pairs in world coordinates, not offsets from the
// trigger.
KitEntity KitCheckpointAt(int32_t a_iID, float a_fX, float a_fZ, float a_fHeight, const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents,
                          const std::array<float, 2>& a_rRespawn, const std::array<float, 2>& a_rFacing)
{
	// The respawn point and the facing, a point and a direction.
	const float afPair[8] = {a_rRespawn[0], -a_fHeight - 1.0f, a_rRespawn[1], 1.0f, a_rFacing[0], 0.0f, a_rFacing[1], 0.0f};
	std::vector<uint32_t> vecWords;
	// The parameter is made of 32-bit words, so each float goes in as one word, eight in all.
	for (float fValue : afPair) vecWords.push_back(VarenFormats::FloatWord(fValue));
	KitEntity oCheckpoint =
	    KitTrigger("APropTriggerRespawn", a_iID, a_fX, a_fZ, a_rHalfExtents, {KitParam::Respawn("Respawn", vecWords)}, {});
	// KitTrigger places its box on the ground, so the height is set afterwards.
	oCheckpoint.SetPosition(a_fX, -a_fHeight, a_fZ);
	return oCheckpoint;
}

// The bottom is given in world coordinates, not as a height: a lift starting 4 above the ground
// needs y -4. The set number refers to the level's waypoint sets, or to the test bed's when the
// level has none.
KitEntity KitLift(int32_t a_iID, const std::array<float, 3>& a_rBottom, int a_iSet, const char* a_szModel, float a_fSpeed)
{
	// "DamageOnTouch" 0 and "EnableConveyor" 0 end the chained flags that would make it a hurting,
	// still conveyor belt.
	KitEntity oLift = KitPlaced("APropPlatform", a_iID, a_rBottom[0], a_rBottom[1], a_rBottom[2],
	                            {KitParam::Text("Mesh", a_szModel), KitParam::Int("Reverse", 1), KitParam::Int("Continuous", 1),
	                             KitParam::Float("Speed", a_fSpeed), KitParam::Int("DamageOnTouch", 0), KitParam::Int("EnableConveyor", 0)});
	oLift.m_vecWaypointSets = {{a_iSet, 0}};
	return oLift;
}

// The door stands EXIT_DOOR_GRATE_DISTANCE beyond the grate towards +z, and the trigger is placed
// at the grate. The trigger finds both by ID, so the three IDs of the exit must differ from each
// other and from the level's other entities.
void AddKitExit(std::vector<KitEntity>& a_rEntities, const KitExit& a_rExit)
{
	a_rEntities.push_back(KitPlaced("APropDoor", a_rExit.m_iDoor, a_rExit.m_fX, -1.0f, a_rExit.m_fZ + EXIT_DOOR_GRATE_DISTANCE,
	                                {KitParam::Text("Mesh", "exit_door")}));
	a_rEntities.push_back(KitPlaced("AProp", a_rExit.m_iGrate, a_rExit.m_fX, -1.0f, a_rExit.m_fZ, {KitParam::Text("Mesh", "exit_grate")}));
	KitEntity oExit = KitPlaced("APropTriggerLevelComplete", a_rExit.m_iTrigger, a_rExit.m_fX, -1.0f, a_rExit.m_fZ,
	                            {KitParam::Int("TriggerOnEntityTouch", 1)});
	oExit.m_vecTargets = {a_rExit.m_iDoor, a_rExit.m_iGrate};
	a_rEntities.push_back(oExit);
}

namespace {

// A challenge of a kind whose revolutionary stands at (x, z), with its targets.
VarenFormats::ChallengeSpec KitChallenge(VarenFormats::ChallengeKind a_eKind, int32_t a_iGUID, float a_fX, float a_fZ,
                                         uint32_t a_uiFlags, int32_t a_iText, int16_t a_iSeconds, const std::vector<int32_t>& a_vecTargets,
                                         std::vector<int32_t> a_vecOpens)
{
	VarenFormats::ChallengeSpec oChallenge;
	oChallenge.m_eKind = a_eKind;
	oChallenge.m_iGUID = a_iGUID;
	// The challenge stands on the ground, at y 0.
	oChallenge.m_afTransform = VarenFormats::ChallengePlacement(a_fX, 0.0f, a_fZ);
	oChallenge.m_uiFlags = a_uiFlags;
	oChallenge.m_iDescriptionText = a_iText;
	oChallenge.m_iTime = a_iSeconds;
	oChallenge.m_vecTargets = a_vecTargets;
	// The entities the challenge opens are named by ID, as in a trigger's targets.
	oChallenge.m_vecEntities = std::move(a_vecOpens);
	return oChallenge;
}

} // namespace

// The targets are positions in the level's building list at this stage; KitChallenges replaces
// them with terrain indices when the level is written.
VarenFormats::ChallengeSpec KitPaintChallenge(int32_t a_iGUID, float a_fX, float a_fZ, uint32_t a_uiFlags, int32_t a_iText,
                                              int16_t a_iSeconds, const std::vector<int32_t>& a_vecBuildings,
                                              std::vector<int32_t> a_vecOpens)
{
	VarenFormats::ChallengeSpec oPaint = KitChallenge(VarenFormats::CHALLENGEKIND_Paint, a_iGUID, a_fX, a_fZ, a_uiFlags, a_iText,
	                                                  a_iSeconds, a_vecBuildings, std::move(a_vecOpens));
	// One value for each target, kept in step with the target list: three buildings give {-1, -1,
	// -1}.
	oPaint.m_vecTargetValues.assign(a_vecBuildings.size(), -1);
	return oPaint;
}

// The targets are Z-jump set numbers, which KitChallenges passes through unchanged.
VarenFormats::ChallengeSpec KitZJumpChallenge(int32_t a_iGUID, float a_fX, float a_fZ, uint32_t a_uiFlags, int32_t a_iText,
                                              int16_t a_iSeconds, const std::vector<int32_t>& a_vecSets,
                                              std::vector<int32_t> a_vecOpens)
{
	return KitChallenge(VarenFormats::CHALLENGEKIND_ZJump, a_iGUID, a_fX, a_fZ, a_uiFlags, a_iText, a_iSeconds, a_vecSets,
	                    std::move(a_vecOpens));
}

// The target list stays empty; the route is named by its waypoint set in the first of the four
// words, followed by the bonus.
VarenFormats::ChallengeSpec KitRaceChallenge(int32_t a_iGUID, float a_fX, float a_fZ, uint32_t a_uiFlags, int16_t a_iSeconds,
                                             int32_t a_iSet, int32_t a_iBonus, std::vector<int32_t> a_vecOpens)
{
	// No description of its own.
	VarenFormats::ChallengeSpec oRace =
	    KitChallenge(VarenFormats::CHALLENGEKIND_Race, a_iGUID, a_fX, a_fZ, a_uiFlags, -1, a_iSeconds, {}, std::move(a_vecOpens));
	// Any colour and size at the finish.
	oRace.m_aiWords = {a_iSet, a_iBonus, -1, -1};
	return oRace;
}

// The direction is an (x, z) pair and must have length 1, since it goes into the matrix as it is
// and another length would scale the box. The landing point is in world coordinates, y-down.
KitEntity KitLauncher(int32_t a_iID, float a_fX, float a_fZ, const VarenFormats::PlacedEntityBuilder::Vector& a_rHalfExtents,
                      const std::array<float, 2>& a_rAlong, const std::array<float, 3>& a_rTarget)
{
	// Type 3 carries the hero against the box's forward axis: its z axis is -a_rAlong, its x axis
	// (y x z) keeps the frame right-handed.
	KitEntity oZone = KitTrigger("APropWindZone", a_iID, a_fX, a_fZ, a_rHalfExtents,
	                             {KitParam::Int("Type", 3), KitParam::Vector4("TargetPos", {a_rTarget[0], a_rTarget[1], a_rTarget[2], 1.0f}),
	                              KitParam::Int("WindOn", 1), KitParam::Float("OnDuration", -1.0f)},
	                             {});
	// Carrying along (1, 0) gives a forward axis of (-1, 0), so the x axis becomes (0, 0, 1) and
	// the z axis (-1, 0, 0). Along (0, 1) both axes flip, a half turn.
	const float fForwardX = -a_rAlong[0], fForwardZ = -a_rAlong[1];
	// Only the x and z axes are rewritten; the upright axis and the position stay as KitTrigger
	// set them.
	oZone.m_afMatrix[0] = fForwardZ;
	oZone.m_afMatrix[2] = -fForwardX;
	oZone.m_afMatrix[8] = fForwardX;
	oZone.m_afMatrix[10] = fForwardZ;
	return oZone;
}

} // namespace SampleData
