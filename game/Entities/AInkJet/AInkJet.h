#pragma once
// A jet-bike soldier racing along a waypoint set. It waits at the start of its route until a hero
// enters its detection cone (or its launcher wakes it), brakes while it sizes the hero up, then
// makes an attack run at higher speed, taking the branches and bending its route towards the
// hero. Once past the hero it drops three leech bots behind itself. A hero bumping into it is
// rammed; a Z-jumping hero pays paint for its hit points and destroys it when it can pay them
// all. It explodes against scenery and other entities. A capsule query that follows it runs every
// frame at high detail. A jet owned by a launcher is parked (hidden, query out of the world) when
// destroyed, until the launcher wakes it again.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"

namespace Varen {
class TParticleEffect;
class TPhysicsPhantomContainer;
} // namespace Varen

class AInkJet : public APropPlatform
{
	TDECLARE_CLASS(AInkJet, APropPlatform)

public:
	enum STATE : TINT
	{
		STATE_Waiting = 0,
		STATE_Cruising = 1,
		STATE_Spotted = 2,
		STATE_AttackRun = 3,
		STATE_Rammed = 4,
	};

	enum JETFLAG : TUINT8
	{
		// Hidden at its launcher, query out of the physics world.
		JETFLAG_Parked = 0x1,
		// May drop leech bots on this run.
		JETFLAG_Armed = 0x2,
		JETFLAG_LaunchedBySpawner = 0x4,
		// A Z-jump strike came through; the next bump bounces the hero off.
		JETFLAG_Struck = 0x8,
		JETFLAG_Dropped = 0x10,
	};

	// Byte offsets in the class's entity data record.
	enum DATA : TUINT32
	{
		DATA_ModelName = 4,
		// Radians, below pi/2.
		DATA_ConeHalfAngle = 84,
		DATA_ConeLength = 88,
		// Seconds the hero may stay unseen before an attack run is abandoned.
		DATA_UnseenLimit = 92,
		// World units per second.
		DATA_CruiseSpeed = 96,
		DATA_AttackSpeed = 100,
		// Radius of the check for a leech bot still near the jet.
		DATA_LeechCheckRadius = 104,
		DATA_RecordSize = 108,
	};

	// Messages heard and sent.
	static constexpr TINT32 MESSAGE_Trigger = 1;
	static constexpr TINT32 MESSAGE_Touched = 4;
	static constexpr TINT32 MESSAGE_Strike = 7;
	static constexpr TINT32 MESSAGE_Recoil = 10;
	static constexpr TINT32 MESSAGE_Hit = 12;
	static constexpr TINT32 MESSAGE_Rammed = 34;
	static constexpr TINT32 ATTACK_Rammed = 11;

	static constexpr TINT MAX_HIT_POINTS = 20;
	static constexpr TFLOAT DEFAULT_RANDOMNESS = 3.0f;
	// The jet rides this far above its waypoints (y grows downwards).
	static constexpr TFLOAT RIDE_HEIGHT = 2.0f;
	static constexpr TFLOAT QUERY_HEIGHT = 8.6f;
	static constexpr TFLOAT QUERY_RADIUS = 1.0f;
	static constexpr TINT MAX_QUERY_RESULTS = 5;
	// Collision test flags of the query: while arming, and once armed.
	static constexpr TUINT32 TESTFLAGS_Arming = 66;
	static constexpr TUINT32 TESTFLAGS_Armed = 195;
	static constexpr TUINT32 FILTER_Arming = 0x42000;
	static constexpr TUINT32 FILTER_Armed = 0xC3000;
	// A body layer with this bit belongs to something the jet touches rather than crashes into.
	static constexpr TUINT32 LAYER_Touchable = 0x2;
	static constexpr TFLOAT ARMING_TIME = 1.3f;
	static constexpr TFLOAT HIT_COOLDOWN = 0.1f;
	static constexpr TFLOAT UNSEEN_MAX = 100.0f;
	// The leech bots drop this far behind the jet, one a unit to each side.
	static constexpr TFLOAT DROP_DISTANCE = 6.0f;
	static constexpr TFLOAT EXPLOSION_AHEAD = 2.5f;
	static constexpr TUINT8 ZJUMP_PRIORITY = 32;
	static constexpr TINT CAMERA_SHAKE = 9;
	static constexpr TINT SCORING_JetPoints = 38;

	AInkJet();
	// Destroys the query phantom and forgets the class-wide explosion effect.
	~AInkJet() override;

	// ABaseEntity.
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnOutOfBounds() override;
	void OnCreate() override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	TBOOL IsTargetable() override { return TTRUE; }
	TINT GetMaxHitPoints() override { return MAX_HIT_POINTS; }
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnEnterState(TINT a_iState) override;
	const TCHAR* GetModelName() override { return m_oData.GetText(DATA_ModelName); }
	// APropPlatform.
	TBOOL UpdatesAtLowLOD() override { return TTRUE; }
	void StartMoving() override;
	void ResumeMoving() override;
	void StopMoving() override;
	// Takes the matching branch whose end lies nearest to the target hero.
	const AWaypointNode* ChooseNextNode(TUINT16 a_iNode, TBOOL a_bReverse, TBOOL a_bAlternate, TINT* a_pNextNode) override;
	// Raises the point to riding height and, on an attack, bends it sideways towards the hero.
	void GetRandomSplinePosition(Varen::TVector4* a_pPosition, const Varen::TVector4* a_pFrom,
	                             const Varen::TVector4* a_pBefore, TBOOL a_bStart) override;

	// Visible and alive with full hit points.
	void Revive();
	// Hidden and dead.
	void Die();
	// Destroyed in play: the effect, sounds and shake; a launcher's jet (or a resetting one)
	// restarts its route, any other dies until its next update.
	void Explode();

	TBOOL IsParked() const { return (m_uiJetFlags & JETFLAG_Parked) != 0; }
	TBOOL IsWaitingForTrigger() const { return IsPlatformFlagged(PLATFORMFLAG_Halted); }
	// A jet already through its level load is parked at once.
	void SetLaunchedBySpawner();
	TUINT8 GetJetFlags() const { return m_uiJetFlags; }
	TFLOAT GetRandomness() const { return m_fRandomness; }
	TFLOAT GetArmingTimer() const { return m_fArmingTimer; }
	TFLOAT GetUnseenTime() const { return m_fUnseenTime; }
	Varen::TPhysicsPhantomContainer* GetQueryHelper() const { return m_pCollisionQueryHelper; }

	// Accepts leech bots that are not full yet.
	class LeechOnlyFilter : public AEntityHashFilter
	{
	public:
		TBOOL Accept(ABaseEntity* a_pEntity) override;
	};

protected:
	// The target player's hero, null without one.
	ABaseEntity* GetTargetHero() const;
	// The hero's detection (wakes, spots) and the leech-bot drop of the attack run.
	void UpdateTarget(TFLOAT a_fDeltaTime);
	void UpdateDrop(ABaseEntity* a_pHero);
	void DropLeechBots();
	// The capsule query at the jet: touches and crashes.
	void UpdateCollisionQuery();
	void OnTouch(ABaseEntity* a_pCaller, TINT32 a_iMessage, AEntityIOPacket* a_pPacket);
	// False when the platform's own touch handling is skipped.
	TBOOL OnHeroTouch(ABaseEntity* a_pHero, TINT32 a_iMessage);
	void SendRecoil(ABaseEntity* a_pHero);
	// The state's speed over the longest link of the set.
	void SetSpeedFromData(TUINT32 a_uiOffset);
	// Parked: out of the physics world and dead until woken.
	void Park();
	void AddQueryHelper(TUINT32 a_uiFilter);
	void CreateJetPhysics(const AEntityLoader::EntityData& a_rData);

	static Varen::TParticleEffect* sm_pExplosionEffect;
	// Set once the jet model's materials have their sphere-mapped pass; cleared by every new jet.
	static TBOOL sm_bMaterialsDone;

	TINT8 m_iTargetPlayer;
	TUINT8 m_uiJetFlags;
	TFLOAT m_fRandomness;
	TFLOAT m_fArmingTimer;
	TFLOAT m_fUnseenTime;
	TFLOAT m_fHitCooldown;
	Varen::TPhysicsPhantomContainer* m_pCollisionQueryHelper;
	AEnemyRecordView m_oData;
	// Through OnLevelLoaded: a launcher found later parks the jet itself.
	TBOOL m_bLevelLoaded;
};
