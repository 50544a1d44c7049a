#pragma once
// A citizen of the city: a platform that walks the links of a waypoint set. It starts grey inside
// a shell model; the hero's paint (any colour but ink) or a level trigger frees it: the shell
// pops in the paint's colour, the body shows in a random basic colour, and the civilian walks on
// or stands. Freed civilians stop to watch the rolling hero, turn to ink and vanish when the hero
// is inked, and cheer after a completed challenge. Placed civilians come from the level data;
// pooled ones from the civilian pool, owned by a door spawner.
//
// The main model is the shell until freeing and the body after it; the second model component
// holds the other one (they are swapped).

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/ARollingReach.h"

namespace Varen {
class TParticleEffect;
class TVRB;
}

class AEntityModelComponent;
class APlomEntity;

class ACiv : public APropPlatform
{
	TDECLARE_CLASS(ACiv, APropPlatform)

public:
	enum CIVFLAG : TUINT16
	{
		CIVFLAG_ColourMask = 0xFF,
		CIVFLAG_TypeMask = 0x300,
		CIVFLAG_Transformed = 0x400,
		CIVFLAG_NoMurkin = 0x800,
		CIVFLAG_CheerDelay = 0x1000,
		CIVFLAG_NoLiberate = 0x2000,
	};

	static constexpr TUINT8 CivType_Count = 4;
	static constexpr TUINT8 CIVTYPE_Freed = 3;

	enum CIVSTATE : TINT
	{
		CIVSTATE_GreyType1 = 0,
		CIVSTATE_GreyType2 = 1,
		CIVSTATE_GreyType0 = 2,
		CIVSTATE_Freeing = 3,
		CIVSTATE_Walking = 4,
		CIVSTATE_Standing = 5,
		CIVSTATE_WalkOut0 = 6,
		CIVSTATE_WalkOut1 = 7,
		CIVSTATE_WalkOut2 = 8,
		CIVSTATE_WalkOutEnd = 9,
		CIVSTATE_Watching = 10,
		CIVSTATE_WatchEnd = 11,
		CIVSTATE_Cheering = 12,
	};

	static constexpr TUINT8 COLOUR_None = 0;
	static constexpr TUINT8 COLOUR_Ink = 16;
	static constexpr TINT32 MESSAGE_ROLLEDBY = ARollingReach::MESSAGE_ROLLEDBY;
	// Index of the civilian-freed points in the scoring record.
	static constexpr TINT SCORING_CivilianPoints = 29;
	static constexpr TUINT32 RUMBLE_Freed = 4;
	// Seconds an inked civilian stands before it vanishes.
	static constexpr TFLOAT INK_VANISH_TIME = 2.0f;
	// Watching the rolling hero lasts WATCH_TIME plus up to WATCH_TIME_RANDOM seconds.
	static constexpr TFLOAT WATCH_TIME = 0.9f;
	static constexpr TFLOAT WATCH_TIME_RANDOM = 0.6f;
	static constexpr TFLOAT CHEER_DELAY = 0.1f;
	static constexpr TFLOAT CHEER_DELAY_RANDOM = 0.9f;
	// The entity data record of the class: the physics description, then these fields.
	static constexpr TUINT32 RECORD_Extents = 84;
	static constexpr TUINT32 RECORD_WalkSpeed = 88;
	static constexpr TUINT32 RECORD_Size = 92;
	static constexpr const TCHAR* SHELL_MODEL = "model\\chars\\CivShell.vrb";
	static constexpr const TCHAR* SHELL_POP_EFFECT = "Plom_CivShellPop";

	ACiv();
	~ACiv() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnCreatePooled(TINT a_iPoolType) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	// Grey civilians are Z-jump targets.
	TBOOL IsTargetable() override;
	// Ink for a grey civilian, none for a freed one.
	TINT GetColour() override;
	void SetPoolOwner(void* a_pOwner) override { m_pPoolOwner = a_pOwner; }
	void* GetPoolOwner() override { return m_pPoolOwner; }
	void OnReset(ABaseEntity* a_pCaller) override;
	const TCHAR* GetModelName() override;
	void SetWaypointSet(TINT a_iWaypointSetID, TINT a_iNode, const Varen::TVector4* a_pPosition,
	                    RespawnData* a_pRespawnData) override;
	void StopMoving() override;
	// Civilians queue behind each other on a link.
	TBOOL KeepsDistanceOnLink() override { return TTRUE; }

	TBOOL IsTransformed() const { return (m_uiCivFlags & CIVFLAG_Transformed) != 0; }
	// Only the two type bits take the value; a type of CivType_Count or more is reported.
	void SetCivType(TUINT8 a_uiType);
	TUINT8 GetCivType() const { return TUINT8((m_uiCivFlags & CIVFLAG_TypeMask) >> 8); }
	TUINT8 GetColourIndex() const { return TUINT8(m_uiCivFlags & CIVFLAG_ColourMask); }
	TUINT16 GetCivFlags() const { return m_uiCivFlags; }
	// The reaction timer and the cheer delay share it.
	TFLOAT GetTimer() const { return m_fTimer; }
	AEntityModelComponent* GetBodyModelComponent() const { return m_pBodyModel; }

	// A pooled civilian's new life of the type, from its current placement.
	void Spawn(TUINT8 a_uiType);
	// A pooled civilian handed out into the level: spawned as the type; with a colour, freed
	// silently in it (wearing it too when a_bWearColour) and walking, else in a_iGreyState; then
	// snapped to its pose, active and shown.
	void StartPooled(TUINT8 a_uiType, TUINT8 a_uiColour, TBOOL a_bWearColour, TINT a_iGreyState);
	// Frees the civilian with a puff of the colour (not when already freed) and clothes of a
	// random basic colour.
	void Liberate(TUINT8 a_uiColour, TBOOL a_bSilent);
	// The model swap and, unless silent, the freeing effects.
	void Transform(TUINT32 a_uiEffectColour, TBOOL a_bSilent);
	// Tints the freed body; a grey civilian is reported and tinted anyway.
	void SetColour(TUINT8 a_uiColour);
	// The light and body colours of a colour index from the hero's loaded colour maps; false while
	// they are not loaded.
	static TBOOL GetTint(TUINT8 a_uiColour, TUINT32& a_ruiLight, TUINT32& a_ruiBody);
	// Walking on a waypoint set, else standing, at the walking speed of the entity data.
	void ResumeWalking();
	// A freed civilian that is not busy cheers after a short random delay.
	void StartCheer();
	TBOOL CountsTowardsLevel() const;
	TBOOL IsBeingInked() const { return m_iState == CIVSTATE_Watching && GetColourIndex() == COLOUR_Ink; }
	void InkVanish();

	// The two pose-map copies of "ACiv_PoseMap_Main" that the first two body models use (their
	// skeletons differ, so each copy caches its own sequence ids). Made when the entity data is
	// loaded, released before it is unloaded.
	static void LoadPoseMaps();
	static void UnloadPoseMaps();
	static const AEntityPoseController::PoseMap* GetPoseMap(TINT a_iIndex) { return ms_apPoseMaps[a_iIndex]; }
	static constexpr TINT NUM_POSE_MAPS = 2;

	// The entity data's walking speed (world units per second); 0 without a record.
	TFLOAT GetWalkSpeed() const;

private:
	void OnTouched(ABaseEntity* a_pHero);
	void OnRolledBy(ABaseEntity* a_pHero);
	void OnTriggered();
	void CreateBodyModel(TBOOL a_bWithCapsule);
	void SwapModels();
	void SetGreyState();
	// Refuses the class record (one Error line) when its walking speed or a half extent is no
	// number or below 0; a refused record is not read.
	void CheckRecord();
	// The class record when it holds every field the civilian reads and was not refused.
	const TUINT8* FindRecord(const Varen::TVRB*& a_rpVRB) const;
	// Entity data record fields, checked against the record's container.
	const Varen::TVector4* GetRecordExtents() const;
	void ApplyMaterials();

	TUINT16 m_uiCivFlags;
	AEntityModelComponent* m_pBodyModel;
	// The ACivSpawner of a pooled civilian.
	void* m_pPoolOwner;
	Varen::TParticleEffect* m_pShellPopEffect;
	TFLOAT m_fTimer;
	TBOOL m_bRecordRefused;

	static AEntityPoseController::PoseMap* ms_apPoseMaps[NUM_POSE_MAPS];
	// Set once the civilian models' materials have their sphere-mapped pass.
	static TBOOL ms_bMaterialsDone;
};
