#pragma once
// Fixtures of the grappler and leech bot tests: a hero double with a body (matrix and velocity),
// a Z-jump state, colours and a leech bot count; neighbours that answer for it and record what
// the grapplers do to heroes, sounds and effects; line-of-sight rays answered from a script; test
// kinds of the grappler and the leech bot whose behaviour and schedule record; and a level with
// their records and state data in a real physics world.

#include <deque>
#include <string>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsRay.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/Enemies/AEnemyGrappler.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

namespace GrappleTest {

// A hero whose body sits on its transform; its half extents are (0, radius, 0), so its bounding
// radius and half height are both a_fRadius.
class AGrappleHero : public EnemyTest::AHeroDouble
{
public:
	explicit AGrappleHero(const Varen::TVector4& a_rvPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f), TFLOAT a_fRadius = 1.5f);

	void SetBodyMatrix(const Varen::TMatrix44& a_rMatrix) { SetTransform(a_rMatrix); }

	Varen::TVector4 m_vVelocity = Varen::TVector4(0.0f, 0.0f, 0.0f, 0.0f);
	TINT m_iZJumpState = -1;
	TINT m_iAttached = 0;
	TINT m_iMaxAttached = 0;
	TINT m_iStartColour = 0;
	TINT m_iMPColour = 0;
};

// The neighbours of grapplers: heroes are AGrappleHero. Recorded lines: "sound g s" (not
// positional), "sound3d g s", "loop on g s", "loop off g s", "effect <name>", "effect copy",
// "mix c", "outright c", "refill", "reaction", "holder p".
class GrappleNeighbours : public EnemyTest::FakeEnemyNeighbours
{
public:
	static AGrappleHero* Hero(ABaseEntity* a_pEntity) { return static_cast<AGrappleHero*>(a_pEntity); }

	TINT GetHeroColour(ABaseEntity* a_pHero) override;
	TINT GetHeroZJumpState(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_iZJumpState; }
	TUINT32 SpendHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints, TBOOL a_bHarm) override;
	void PlaySound3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*) override;
	void AddEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override;
	void RemoveEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override;
	TINT GetScoringInt(TINT a_iIndex) override { return 1000 + a_iIndex; }
	void SetOverlayWeight(ABaseEntity*, TFLOAT a_fWeight) override { m_fOverlayWeight = a_fWeight; }
	TBOOL PlayEffectFor(const TCHAR* a_szName, const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester) override;

	void GetHeroBodyMatrix(ABaseEntity* a_pHero, Varen::TMatrix44& a_rOut) override { a_rOut = a_pHero->GetTransform(); }
	Varen::TVector4 GetHeroBodyVelocity(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_vVelocity; }
	void SetHeroBodyVelocity(ABaseEntity* a_pHero, const Varen::TVector4& a_rvVelocity) override;
	void OnLeechbotAttached(ABaseEntity* a_pHero) override;
	void OnLeechbotDetached(ABaseEntity* a_pHero) override;
	TINT GetMaxLeechbotsAttached(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_iMaxAttached; }
	TUINT32 GetHeroPoints(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_uiPoints; }
	void MixHeroColour(ABaseEntity* a_pHero, TINT a_iColour) override;
	void SetHeroColourOutright(ABaseEntity* a_pHero, TINT a_iColour) override;
	void RefillHeroPaint(ABaseEntity* a_pHero) override;
	TINT GetHeroStartColour(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_iStartColour; }
	TINT GetHeroMPColour(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_iMPColour; }
	void StartHeroReactionTimer(ABaseEntity*) override { Record("reaction"); }
	TINT GetMultiPlayerGameType() override { return m_iGameType; }
	void SetColourHolder(TINT a_iPlayer) override { Record("holder " + std::to_string(a_iPlayer)); }
	ABaseEntity* GetViewportHero() override { return m_pViewer; }
	void PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR*) override;
	TBOOL PlayEffectInstance(Varen::TParticleEffect*, const Varen::TVector4&) override;

	TFLOAT m_fOverlayWeight = -1.0f;
	TINT m_iGameType = -1;
	ABaseEntity* m_pViewer = nullptr;
	// Where each effect was started, in order.
	std::vector<Varen::TVector4> m_vecEffectPositions;
};

// Rays of the line-of-sight layer (129) hit as the script says (true: a hit), then miss; other
// layers go to the physics world.
class ScriptedRays : public ACollisionPhysics
{
public:
	ScriptedRays();
	~ScriptedRays() override;

	TINT CollideRay(const Varen::TPhysicsRay& a_rRay, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                Varen::TPhysicsPhantomContainer* a_pHelper) override;

	std::deque<TBOOL> m_dqHits;
	std::vector<Varen::TPhysicsRay> m_vecRays;

private:
	ACollisionPhysics* m_pPrevious;
};

// The grappler kind of the tests: it counts its drainings.
class ATestGrappler : public AEnemyGrappler
{
	TDECLARE_CLASS(ATestGrappler, AEnemyGrappler)

public:
	AAIBehaviour* CreateBehaviour() override;
	AAISchedule* CreateSchedule() override;
	TINT GetMaxHitPoints() override { return 1; }
	void OnPlayerDrained() override { m_iDrained++; }

	EnemyTest::RecordingSchedule* Schedule() { return static_cast<EnemyTest::RecordingSchedule*>(m_pSchedule); }
	// One frame of the state clock and the task step; true when the task finished.
	TBOOL Step(TFLOAT a_fDeltaTime);
	void CheckLiquid(TFLOAT a_fDeltaTime) { CheckLeapLiquid(a_fDeltaTime); }

	TINT m_iDrained = 0;
};

class ATestLeechBot : public ALeechBot2
{
	TDECLARE_CLASS(ATestLeechBot, ALeechBot2)

public:
	AAIBehaviour* CreateBehaviour() override;
	AAISchedule* CreateSchedule() override;

	EnemyTest::RecordingSchedule* Schedule() { return static_cast<EnemyTest::RecordingSchedule*>(m_pSchedule); }
	TBOOL Step(TFLOAT a_fDeltaTime);
	// Stands in for the explosion template LoadEffects finds in a level (null: none).
	static void SetExplosionEffect(Varen::TParticleEffect* a_pEffect) { sm_pExplosionEffect = a_pEffect; }
};

// Tuning of the level's type-2 record.
constexpr TFLOAT LEAP_SPEED = 20.0f;
constexpr TFLOAT LEAP_GRAVITY_FACTOR = 0.5f;
constexpr TINT SHAKE_COUNT = 3;
constexpr TFLOAT DRAIN_INTERVAL = 10.0f;
constexpr TFLOAT REAPPEAR_DELAY = 4.0f;
constexpr TINT ATTACK_PARAM1 = 7;
constexpr TINT ATTACK_PARAM2 = 9;
// Every kind state (10 to 21) lasts this long.
constexpr TFLOAT STATE_DURATION = 0.5f;

// Type 2 made as a_szClass with the tuning above (a_iShakeCount and a_fDrainInterval as given).
EnemyTest::LevelData GrapplerData(const char* a_szClass, TINT a_iShakeCount = SHAKE_COUNT,
                                  TFLOAT a_fDrainInterval = DRAIN_INTERVAL);

// A level with a pool of a_iCount type-2 enemies of the data's class and state data for them, in a
// physics world, with grappler neighbours and scripted rays; the hero is player 0.
class GrappleLevel
{
public:
	GrappleLevel(const EnemyTest::LevelData& a_rData, TINT a_iCount);
	~GrappleLevel();

	// A hero that is a player and the enemies' target.
	void AddHero(AGrappleHero& a_rHero);
	AEnemy* Spawn(TINT a_iTypeParam = 2, const Varen::TVector4& a_rvAt = Varen::TVector4(0.0f, 0.0f, 5.0f, 1.0f),
	              ABaseEntity* a_pOwner = nullptr);
	// Puts the grappler into a leap and touches it with the hero, contact normal a_rvNormal.
	static void LatchOn(AEnemyGrappler* a_pGrappler, ABaseEntity* a_pHero,
	                    const Varen::TVector4& a_rvNormal = Varen::TVector4(0.0f, -1.0f, 0.0f, 0.0f));

	AITest::PhysicsWorld m_oWorld;
	EnemyTest::EnemyLevel m_oLevel;
	GrappleNeighbours m_oNeighbours;
	ScriptedRays m_oRays;
};

} // namespace GrappleTest
