// Vehicles: the per-type set-up, painting by touch, the paint tanker's three doses, the tank's
// damage, destruction and manoeuvres, and the reload that must fit the turret's recharge time.
// Vehicles are made as the loader makes them on the platform fixture; the hero's side and the
// game services are a recording stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Entities/ACar/ACar.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/Platforms/PlatformTestSupport.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/ModelWriter.h"

namespace {

using PlatformTest::P;
using PlatformTest::PlatformLevel;
using Varen::TVector4;

// The hero's paint, colour, size and flags, and what the vehicles asked of the game.
class HeroServices : public AEnemyNeighbours
{
public:
	HeroServices() : m_pPrevious(Install(this)) {}
	~HeroServices() override { Install(m_pPrevious); }

	// Returns what the hero could not pay, not what was paid. Asked for 100 points with 30 in
	// stock, it takes the 30 and returns 70; the stock cannot fall below zero.
	TUINT32 SpendHeroPaint(ABaseEntity*, TUINT32 a_uiPoints, TBOOL) override
	{
		const TUINT32 uiPaid = std::min(a_uiPoints, m_uiPaint);
		m_uiPaint -= uiPaid;
		return a_uiPoints - uiPaid;
	}
	TINT GetHeroColour(ABaseEntity*) override { return m_iColour; }
	TINT GetHeroSize(ABaseEntity*) override { return m_iSize; }
	TUINT32 GetHeroFlags(ABaseEntity*) override { return m_uiFlags; }
	void SetHeroColourOutright(ABaseEntity*, TINT a_iColour) override
	{
		m_iColour = a_iColour;
		Log("colour " + std::to_string(a_iColour));
	}
	void RefillHeroPaint(ABaseEntity*) override
	{
		// Adds 10 up to a ceiling of 100, so a hero with 95 ends at 100. The call is logged even
		// when nothing was gained.
		m_uiPaint = std::min<TUINT32>(m_uiPaint + 10, 100);
		Log("refill");
	}
	// Logged without touching m_uiPaint, so a test that checks the paint sees the effect of the
	// refills alone.
	void GrantFullPaint(ABaseEntity*) override { Log("full paint"); }
	// The log keeps the group and the sound as "group/sound" and drops the position and the name.
	void PlaySound3DFor(TINT a_iGroup, TINT a_iSound, const TVector4&, const TCHAR*) override
	{
		Log("sound " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
	}
	void StartCameraShake(TINT a_iType, const TVector4&) override { Log("shake " + std::to_string(a_iType)); }
	TBOOL IsSprintLevel() override { return m_bSprint; }
	void SpawnPickupNearPlayer(TINT a_iPool, TINT a_iPlayer) override
	{
		Log("pickup " + std::to_string(a_iPool) + " near " + std::to_string(a_iPlayer));
	}
	void OnEnemyDestroyed(TINT) override { Log("challenge: destroyed"); }
	void OnVehiclePainted(TINT) override { Log("challenge: painted"); }
	void OnTankDestroyed(void*, ABaseEntity*) override { Log("spawner told"); }
	TBOOL IsFreePaintMode() override { return m_bFreePaint; }
	void GiveBlimpAward() override { Log("blimp award"); }

	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	// Looks for an exact match anywhere in the log. Tests that want to show that a later action
	// did nothing therefore clear m_vecCalls first.
	bool Saw(const std::string& a_strCall) const
	{
		return std::find(m_vecCalls.begin(), m_vecCalls.end(), a_strCall) != m_vecCalls.end();
	}

	// The hero starts without paint, so a test has to grant some before a vehicle can be paid for.
	TUINT32 m_uiPaint = 0;
	TINT m_iColour = 0;
	TINT m_iSize = 0;
	TUINT32 m_uiFlags = 0;
	TBOOL m_bSprint = TFALSE;
	TBOOL m_bFreePaint = TFALSE;
	std::vector<std::string> m_vecCalls;

private:
	AEnemyNeighbours* m_pPrevious;
};

// A level with one vehicle of the type, the hero and the stand-ins. A tank's set-up reports the
// bones and sequences its model lacks here; the capture takes them. Every effect the vehicle looks
// up is a_pEffect.
struct CarLevel
{
	explicit CarLevel(TUINT8 a_eType, std::vector<P> a_vecParams = {}, const std::vector<VarenFormats::WaypointSetSpec>& a_rvecSets = {},
	                  const std::vector<std::array<int32_t, 2>>& a_rWaypoints = {}, Varen::TParticleEffect* a_pEffect = nullptr)
	    : m_oLevel(a_rvecSets)
	{
		// Set before the vehicle is made, so that a lookup during its set-up already finds the
		// effect.
		m_oLevel.m_oNeighbours.m_pEffect = a_pEffect;
		a_vecParams.push_back(P::Int("Vehicle Type", a_eType));
		// Ends the platform's chained keys before the conveyor.
		a_vecParams.push_back(P::Int("EnableConveyor", 0));
		m_pCar = &m_oLevel.Make<ACar>(a_vecParams, a_rWaypoints);
		m_oHero.SetFlags(m_oHero.GetFlags() | ABaseEntity::FLAG_Player);
	}

	void Hit() { PlatformLevel::Message(*m_pCar, &m_oHero, ACar::MESSAGE_HIT_BY_HERO); }
	void Touch() { PlatformLevel::Message(*m_pCar, &m_oHero, 4); }

	// The order of these members matters. The capture comes first so that it is there for the
	// asserts of the vehicle's set-up; the services come before the level so that they are
	// installed when the vehicle is made and are still there when it is destroyed.
	VarenTest::AssertCapture m_oAsserts;
	HeroServices m_oServices;
	PlatformLevel m_oLevel;
	// Refers into m_oLevel and so has to be declared after it.
	EntityTest::ATestEntity& m_oHero = m_oLevel.m_oHero;
	ACar* m_pCar = nullptr;
};

TEST(ACarTest, EachTypeSetsItsZJumpPriorityHitPointsAndPaintability)
{
	// Every row is built with Paintable set to 1, so the two false entries come from the vehicle
	// type and not from the key. The last row passes a bare 12 and expects the same values as
	// VEHICLETYPE_GENERIC_NOTARGET: priority 0xFF, no hit points, paintable.
	const struct
	{
		TUINT8 m_eType;
		TUINT8 m_uiPriority;
		TINT16 m_iHitPoints;
		bool m_bPaintable;
	} aCases[] = {
		{ACar::VEHICLETYPE_CAR, 1, 0, true},
		{ACar::VEHICLETYPE_GENERIC, 1, 0, true},
		{ACar::VEHICLETYPE_GENERIC_NOTARGET, 0xFF, 0, true},
		{ACar::VEHICLETYPE_CHOPPER, 0xFF, 0, true},
		{ACar::VEHICLETYPE_TANK, 34, 100, false},
		{ACar::VEHICLETYPE_MONORAIL, 1, 0, true},
		{ACar::VEHICLETYPE_BOAT, 1, 0, true},
		{ACar::VEHICLETYPE_PAINTTANKER, 14, 0, false},
		{ACar::VEHICLETYPE_BLIMP, 1, 0, true},
		{ACar::VEHICLETYPE_TRAIN_PRISONCAR, 1, 0, true},
		{12, 0xFF, 0, true},
	};
	for (const auto& rCase : aCases) {
		CarLevel oLevel(rCase.m_eType, {P::Int("Paintable", 1)});
		const ACar& rCar = *oLevel.m_pCar;
		EXPECT_EQ(rCar.GetZJumpPriority(), rCase.m_uiPriority) << int(rCase.m_eType);
		EXPECT_EQ(rCar.GetHitPoints(), rCase.m_iHitPoints) << int(rCase.m_eType);
		EXPECT_EQ(rCar.IsPaintable(), rCase.m_bPaintable) << "tanks and tankers are never painted by touch";
		// The tank is the one type here that gets the exact path flag, and likewise the turret
		// data checked next.
		EXPECT_EQ((rCar.GetExtraFlags() & APropPlatform::EXTRAFLAG_ExactPath) != 0, rCase.m_eType == ACar::VEHICLETYPE_TANK);
		EXPECT_EQ(rCar.GetTurretData() != nullptr, rCase.m_eType == ACar::VEHICLETYPE_TANK);
		EXPECT_TRUE(rCar.IsCarFlagged(ACar::CARFLAG_Parked));
		// UpdatesAtLowLOD is not a const method, hence the cast.
		EXPECT_EQ(const_cast<ACar&>(rCar).UpdatesAtLowLOD(), rCase.m_eType == ACar::VEHICLETYPE_MONORAIL);
	}
}

TEST(ACarTest, TargetableFlagsComeFromTheVehicleKeysNotThePlatformChain)
{
	{
		// The extra scope ends this level before the next one is built. Each level installs itself
		// as the game's services, so the two should not overlap.
		CarLevel oNone(ACar::VEHICLETYPE_CAR);
		EXPECT_FALSE(oNone.m_pCar->IsTargetable()) << "the platform's chain would default to true";
		EXPECT_FALSE(oNone.m_pCar->IsTargetableFromBelow());
	}
	CarLevel oBoth(ACar::VEHICLETYPE_CAR, {P::Int("Targetable", 1), P::Int("TargetableFromBelow", 1)});
	EXPECT_TRUE(oBoth.m_pCar->IsTargetable());
	EXPECT_TRUE(oBoth.m_pCar->IsTargetableFromBelow());
}

TEST(ACarTest, AHeroPaysOffATanksHitPointsAndBouncesUntilItIsDestroyed)
{
	CarLevel oLevel(ACar::VEHICLETYPE_TANK);
	ACar& rTank = *oLevel.m_pCar;
	// Less paint than the tank's 100 hit points: all 30 are spent, 70 points remain, and the hero
	// is thrown back with one recoil message.
	oLevel.m_oServices.m_uiPaint = 30;
	oLevel.Hit();
	EXPECT_EQ(oLevel.m_oServices.m_uiPaint, 0u);
	EXPECT_EQ(rTank.GetHitPoints(), 70);
	EXPECT_EQ(oLevel.m_oHero.m_vecMessages, std::vector<TINT32>{ACar::MESSAGE_HERO_RECOIL});
	EXPECT_TRUE(oLevel.m_oServices.Saw("sound 30/315"));
	EXPECT_FALSE(rTank.IsDead());

	oLevel.m_oServices.m_uiPaint = 0;
	oLevel.Hit();
	EXPECT_EQ(rTank.GetHitPoints(), 70) << "a hero without paint pays nothing";
	EXPECT_EQ(oLevel.m_oHero.m_vecMessages.size(), 2u) << "and is thrown back";

	// More paint than the tank has points left: 80 less 70 leaves the hero 10, and the tank is
	// destroyed.
	oLevel.m_oServices.m_uiPaint = 80;
	oLevel.Hit();
	EXPECT_EQ(oLevel.m_oServices.m_uiPaint, 10u);
	EXPECT_TRUE(rTank.IsDead());
	EXPECT_EQ(rTank.GetHitPoints(), 0);
	EXPECT_EQ(oLevel.m_oHero.m_vecMessages.size(), 2u) << "no bounce off a destroyed tank";
	for (const char* szCall : {"sound 1/33", "shake 10", "challenge: destroyed", "pickup 1 near 0"}) {
		EXPECT_TRUE(oLevel.m_oServices.Saw(szCall)) << szCall;
	}
	// This tank was given no spawner, so there is none to tell.
	EXPECT_FALSE(oLevel.m_oServices.Saw("spawner told"));

	oLevel.m_oServices.m_vecCalls.clear();
	// Plenty of paint, so that an empty log can be put down to the tank being dead and not to a
	// hero who cannot pay.
	oLevel.m_oServices.m_uiPaint = 100;
	oLevel.Hit();
	EXPECT_TRUE(oLevel.m_oServices.m_vecCalls.empty()) << "a dead tank takes no hits";
}

// The tank keeps its damage effects with no finish callback. One that ends without the tank (a
// steal, a kill of its effect) hands its slot to the next effect played: the tank shows its damage
// again and leaves that other effect alone.
TEST(ACarTest, ATanksEndedDamageEffectStartsAgainAndLeavesTheSlotsNextOwnerAlone)
{
	GameRenderTest::TestEffects oEffects;
	Varen::TParticleEffect* pDamage = oEffects.Add("Plom_VehicleDamage");
	Varen::TParticleEffect* pOther = oEffects.Add("Plom_Other");
	Varen::TParticleEffectManager& rManager = oEffects.Manager();
	CarLevel oLevel(ACar::VEHICLETYPE_TANK, {}, {}, {}, pDamage);
	ACar& rTank = *oLevel.m_pCar;
	// 30 points of paint leave the tank at 70, which is enough for one damage effect.
	oLevel.m_oServices.m_uiPaint = 30;
	oLevel.Hit();
	ASSERT_EQ(rTank.GetHitPoints(), 70) << "past the first damage threshold only";
	// The effect is looked for after an update has run, not straight after the hit.
	PlatformLevel::Run(rTank, 1, 0.1f);
	ASSERT_EQ(rManager.GetNumInstancesOfEffect(pDamage), 1);

	// The kill and the new effect follow each other with no tank update in between, so the other
	// effect can take the freed slot before the tank notices that its own has ended.
	rManager.KillInstancesOfEffect(pDamage);
	const Varen::TParticleEffectHandle hOther = rManager.CreateInstance(pOther);
	PlatformLevel::Run(rTank, 1, 0.1f);
	EXPECT_EQ(rManager.GetNumInstancesOfEffect(pDamage), 1) << "the damage shows again";
	rTank.OnReset(nullptr);
	EXPECT_EQ(rManager.GetNumInstancesOfEffect(pDamage), 0) << "a reset repairs the tank";
	EXPECT_NE(hOther, nullptr) << "the effect that took the slot plays on";
	// One instance still in use means the reset took away the tank's own effect and not the one
	// that moved into its old slot.
	EXPECT_EQ(rManager.GetNumUsedInstances(), 1);
}

TEST(ACarTest, ATankIgnoresHitsTheHeroFlagExcludesAndGivesNoPickupInASprintLevel)
{
	{
		CarLevel oFlagged(ACar::VEHICLETYPE_TANK);
		oFlagged.m_oServices.m_uiPaint = 100;
		// The hero has full paint, so it is the flag that blocks the hit: neither the tank's
		// points nor the paint changes.
		oFlagged.m_oServices.m_uiFlags = ACar::HEROFLAG_NoVehicleHit;
		oFlagged.Hit();
		EXPECT_EQ(oFlagged.m_pCar->GetHitPoints(), 100);
		EXPECT_EQ(oFlagged.m_oServices.m_uiPaint, 100u);
	}

	CarLevel oSprint(ACar::VEHICLETYPE_TANK);
	// Exactly the tank's 100 hit points, so a single hit destroys it.
	oSprint.m_oServices.m_uiPaint = 100;
	oSprint.m_oServices.m_bSprint = TTRUE;
	oSprint.Hit();
	EXPECT_TRUE(oSprint.m_pCar->IsDead());
	EXPECT_FALSE(oSprint.m_oServices.Saw("pickup 1 near 0"));
}

TEST(ACarTest, OnlyATankTakesASpawner)
{
	{
		CarLevel oCar(ACar::VEHICLETYPE_CAR);
		// The cast only provides a non-null address. The car is expected to refuse the spawner
		// with an assert and to keep its flag clear.
		oCar.m_pCar->SetTankSpawner(reinterpret_cast<ATankSpawner*>(oCar.m_pCar));
		EXPECT_TRUE(oCar.m_oAsserts.Saw("GetCarType() == VEHICLETYPE_TANK"));
		EXPECT_FALSE(oCar.m_pCar->IsCarFlagged(ACar::CARFLAG_BlimpColoured)) << "a car would count as painted";
	}

	CarLevel oTank(ACar::VEHICLETYPE_TANK);
	ATankSpawner* pSpawner = reinterpret_cast<ATankSpawner*>(&oTank.m_oHero);
	oTank.m_pCar->SetTankSpawner(pSpawner);
	EXPECT_EQ(oTank.m_pCar->GetTankSpawner(), pSpawner);
	// One flag has a different meaning for each kind of vehicle: on a tank it is set along with a
	// spawner, on a car by painting, on the blimp by colouring and on the prison train by its
	// swap. Code that tests the flag has to consider the type as well.
	EXPECT_TRUE(oTank.m_pCar->IsCarFlagged(ACar::CARFLAG_BlimpColoured));
	oTank.m_oServices.m_uiPaint = 100;
	oTank.Hit();
	EXPECT_TRUE(oTank.m_oServices.Saw("spawner told"));
	EXPECT_TRUE(oTank.m_pCar->IsDead()) << "a spawner's tank stays dead until its spawner revives it";
	oTank.m_pCar->OnReset(nullptr);
	EXPECT_TRUE(oTank.m_pCar->IsDead()) << "a reset keeps a spawner's tank dead";
	// Without a spawner the same reset that left the tank dead a moment ago revives it with its
	// full 100 hit points.
	oTank.m_pCar->SetTankSpawner(nullptr);
	oTank.m_pCar->OnReset(nullptr);
	EXPECT_FALSE(oTank.m_pCar->IsDead());
	EXPECT_EQ(oTank.m_pCar->GetHitPoints(), 100);
}

TEST(ACarTest, ThePaintTankerGivesThreeDosesThenBurstsAndMovesItsZJumpPoint)
{
	CarLevel oLevel(ACar::VEHICLETYPE_PAINTTANKER);
	ACar& rTanker = *oLevel.m_pCar;
	const TFLOAT fHalfHeight = rTanker.GetBoundingExtents().y;
	// Up is negative y in these tests, as the upward bump of -5 further down shows, so minus half
	// the height is the top of the tanker.
	EXPECT_FLOAT_EQ(rTanker.GetZJumpTargetOffset().y, -fHalfHeight);
	// Chosen so that the first dose hits the ceiling: 95 plus 10 gives 100, and the later doses
	// add nothing.
	oLevel.m_oServices.m_uiPaint = 95;

	// One row for each hit, applied in turn to the same tanker. The stage goes 1, 2, 4, so the
	// third hit takes it past 3. The priority rises from 14 to 15 with the first hit and then
	// stays there.
	const struct
	{
		const char* m_szColour;
		TUINT8 m_uiStage;
		TUINT8 m_uiPriority;
		TFLOAT m_fAlongZ;
	} aHits[] = {{"colour 4", 1, 15, -6.0f}, {"colour 2", 2, 15, -12.0f}, {"colour 1", 4, 15, 0.0f}};
	for (const auto& rHit : aHits) {
		oLevel.Hit();
		// The log is not cleared between hits. The check still works because each dose sets a
		// different colour: 4, then 2, then 1.
		EXPECT_TRUE(oLevel.m_oServices.Saw(rHit.m_szColour)) << rHit.m_szColour;
		EXPECT_EQ(rTanker.GetPaintTankerStage(), rHit.m_uiStage);
		EXPECT_EQ(APlomNeighbours::Get().GetTankerFillState(&rTanker), rHit.m_uiStage) << "the hero's lock marker";
		EXPECT_EQ(rTanker.GetZJumpPriority(), rHit.m_uiPriority);
		// The target point is checked while the tanker still has doses to give: z is -6 after the
		// first hit and -12 after the second. The third hit bursts it.
		if (rHit.m_uiStage < 3) {
			const TVector4 vOffset = rTanker.GetZJumpTargetOffset();
			EXPECT_FLOAT_EQ(vOffset.z, rHit.m_fAlongZ) << "along -row 2";
			EXPECT_FLOAT_EQ(vOffset.y, -fHalfHeight);
		}
	}
	EXPECT_EQ(oLevel.m_oServices.m_uiPaint, 100u) << "each dose adds 10, capped at 100";
	EXPECT_EQ(rTanker.GetSpeed(), 0.0f) << "the first hit stops it for good";
	EXPECT_TRUE(rTanker.IsDead());
	EXPECT_TRUE(oLevel.m_oServices.Saw("full paint"));
	// Two of these sounds over three hits. The log still holds the whole run, as it is cleared
	// further down.
	EXPECT_EQ(std::count(oLevel.m_oServices.m_vecCalls.begin(), oLevel.m_oServices.m_vecCalls.end(), "sound 1/34"), 2);

	oLevel.m_oServices.m_vecCalls.clear();
	// The dead flag is taken off by hand so that the fourth hit is not turned away for that
	// reason. What has to stop it now is the stage of 4.
	rTanker.SetFlags(rTanker.GetFlags() & ~ABaseEntity::FLAG_Dead);
	oLevel.Hit();
	EXPECT_TRUE(oLevel.m_oServices.m_vecCalls.empty()) << "a fourth hit does nothing";
	EXPECT_EQ(rTanker.GetPaintTankerStage(), 4);
}

TEST(ACarTest, AnInkedHeroGetsNoDoseButTheTankerStillBursts)
{
	CarLevel oLevel(ACar::VEHICLETYPE_PAINTTANKER);
	// Colour 16 stands for ink in these tests. The hero keeps his colour and gets no refill, yet
	// the tanker's stage advances as with any other hit.
	oLevel.m_oServices.m_iColour = 16;
	oLevel.Hit();
	EXPECT_FALSE(oLevel.m_oServices.Saw("colour 4"));
	EXPECT_FALSE(oLevel.m_oServices.Saw("refill"));
	EXPECT_EQ(oLevel.m_pCar->GetPaintTankerStage(), 1);
}

TEST(ACarTest, ACarIsPaintedOnceForOnePaintPointAndInkTurnsItBack)
{
	CarLevel oLevel(ACar::VEHICLETYPE_CAR, {P::Int("Paintable", 1)});
	ACar& rCar = *oLevel.m_pCar;
	// The platform's own sounds go to this recorder and not to m_oServices, so the two logs are
	// checked separately.
	PlatformTest::RecordingNeighbours& rSounds = oLevel.m_oLevel.m_oNeighbours;
	// The hero has a colour but no paint yet, and the first touch shows that the colour alone is
	// not enough.
	oLevel.m_oServices.m_iColour = 2;
	oLevel.Touch();
	EXPECT_FALSE(rCar.IsCarFlagged(ACar::CARFLAG_BlimpColoured)) << "a hero without paint leaves it plain";

	oLevel.m_oServices.m_uiPaint = 5;
	// Throws away the sounds recorded so far, so that the next Take holds what the painting touch
	// caused.
	rSounds.Take();
	oLevel.Touch();
	EXPECT_TRUE(rCar.IsCarFlagged(ACar::CARFLAG_BlimpColoured));
	EXPECT_EQ(oLevel.m_oServices.m_uiPaint, 4u);
	EXPECT_TRUE(oLevel.m_oServices.Saw("challenge: painted"));
	// The moving sound depends on the paint: 459 on a painted car, 460 once ink has turned it
	// back.
	EXPECT_EQ(rCar.GetSound(APropPlatform::SOUND_Moving).m_iID, 459);
	const std::vector<std::string> vecPainted = rSounds.Take();
	EXPECT_NE(std::find(vecPainted.begin(), vecPainted.end(), "play 41/461"), vecPainted.end());
	// A repeated touch with the same colour must cost nothing: the paint stays at 4.
	oLevel.Touch();
	EXPECT_EQ(oLevel.m_oServices.m_uiPaint, 4u) << "a painted car takes no more paint";

	oLevel.m_oServices.m_iColour = 16;
	oLevel.Touch();
	EXPECT_FALSE(rCar.IsCarFlagged(ACar::CARFLAG_BlimpColoured));
	EXPECT_EQ(rCar.GetSound(APropPlatform::SOUND_Moving).m_iID, 460);
	const std::vector<std::string> vecInked = rSounds.Take();
	for (const char* szCall : {"play 41/458", "loop- 41/457"}) {
		EXPECT_NE(std::find(vecInked.begin(), vecInked.end(), szCall), vecInked.end()) << szCall;
	}
	// A second inked touch finds the car already plain. It must not act as a switch that paints
	// the car again.
	oLevel.Touch();
	EXPECT_FALSE(rCar.IsCarFlagged(ACar::CARFLAG_BlimpColoured)) << "ink on a plain car does nothing";
}

TEST(ACarTest, ABigHeroBouncesOffCarsAndGenericVehiclesOnly)
{
	// Size 3 is the smallest tried that bounces, and size 2 does not. The boat is tried at size 9
	// to show that there the type decides and not the size.
	const struct
	{
		TUINT8 m_eType;
		TINT m_iSize;
		size_t m_uiBumps;
	} aCases[] = {
		{ACar::VEHICLETYPE_CAR, 3, 1}, {ACar::VEHICLETYPE_GENERIC, 3, 1}, {ACar::VEHICLETYPE_CAR, 2, 0}, {ACar::VEHICLETYPE_BOAT, 9, 0},
	};
	for (const auto& rCase : aCases) {
		CarLevel oLevel(rCase.m_eType);
		oLevel.m_oServices.m_iSize = rCase.m_iSize;
		oLevel.Touch();
		const std::vector<float>& rvecBumps = oLevel.m_oLevel.m_oNeighbours.m_vecHeroVelocities;
		// Counted with an ASSERT, so a wrong number ends the test before the first bump is read.
		ASSERT_EQ(rvecBumps.size(), rCase.m_uiBumps) << int(rCase.m_eType) << " size " << rCase.m_iSize;
		if (!rvecBumps.empty()) {
			EXPECT_EQ(rvecBumps[0], -5.0f) << "upwards";
		}
	}
}

TEST(ACarTest, TheBlimpIsColouredAndUncolouredWithTheAwardOutsideFreePaint)
{
	{
		CarLevel oLevel(ACar::VEHICLETYPE_BLIMP, {P::Int("Paintable", 1)});
		oLevel.m_oServices.m_iColour = 1;
		// A single point of paint is enough for the whole blimp.
		oLevel.m_oServices.m_uiPaint = 1;
		oLevel.Touch();
		EXPECT_TRUE(oLevel.m_pCar->IsCarFlagged(ACar::CARFLAG_BlimpColoured));
		EXPECT_TRUE(oLevel.m_oServices.Saw("sound 34/394"));
		oLevel.m_oServices.m_iColour = 16;
		oLevel.Touch();
		EXPECT_FALSE(oLevel.m_pCar->IsCarFlagged(ACar::CARFLAG_BlimpColoured));
		// Two awards: one for colouring the blimp and one for turning it back with ink.
		EXPECT_EQ(std::count(oLevel.m_oServices.m_vecCalls.begin(), oLevel.m_oServices.m_vecCalls.end(), "blimp award"), 2);
	}

	CarLevel oFree(ACar::VEHICLETYPE_BLIMP, {P::Int("Paintable", 1)});
	// Free paint mode withholds the award but not the colouring itself.
	oFree.m_oServices.m_bFreePaint = TTRUE;
	oFree.m_oServices.m_iColour = 1;
	oFree.m_oServices.m_uiPaint = 1;
	oFree.Touch();
	EXPECT_TRUE(oFree.m_pCar->IsCarFlagged(ACar::CARFLAG_BlimpColoured));
	EXPECT_FALSE(oFree.m_oServices.Saw("blimp award"));
}

TEST(ACarTest, ThePrisonTrainSwapsOnItsFirstTriggerOnlyAndBackOnReset)
{
	CarLevel oLevel(ACar::VEHICLETYPE_TRAIN_PRISONCAR);
	ACar& rTrain = *oLevel.m_pCar;
	EXPECT_EQ(rTrain.GetPhysicsData(), nullptr) << "no body";
	// The second trigger is the point of the loop: if the trigger worked as a switch, the flag
	// would be clear again when i is 1.
	for (int i = 0; i < 2; i++) {
		PlatformLevel::Message(rTrain, nullptr, ACar::MESSAGE_TRIGGER);
		EXPECT_TRUE(rTrain.IsCarFlagged(ACar::CARFLAG_BlimpColoured)) << i;
	}
	rTrain.OnReset(nullptr);
	EXPECT_FALSE(rTrain.IsCarFlagged(ACar::CARFLAG_BlimpColoured));
}

// A straight path of 10-unit links along +z: the tank faces +z.
VarenFormats::WaypointSetSpec Road()
{
	return VarenFormats::MakeWaypointChain({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, false);
}

TEST(ACarTest, AManoeuvringTankReversesFromAPointAheadUnlessItHasJustTurned)
{
	// The tank stands at the origin facing +z, so the sign of z tells ahead from behind. The abeam
	// point is 20 units to the side and just 0.5 ahead, which counts as neither, and the tank
	// stops. The last row repeats the first after a turret node, and there the tank drives on
	// instead of reversing.
	const struct
	{
		const char* m_szCase;
		TVector4 m_vPoint;
		bool m_bTurretNode;
		bool m_bTurning;
		bool m_bBackward;
	} aCases[] = {
		{"ahead: reverse away", TVector4(0, 0, 20, 1), false, true, true},
		{"behind: drive on", TVector4(0, 0, -20, 1), false, true, false},
		{"abeam: stop", TVector4(20, 0, 0.5f, 1), false, false, false},
		{"ahead after a turret node: drive on", TVector4(0, 0, 20, 1), true, true, false},
	};
	for (const auto& rCase : aCases) {
		CarLevel oLevel(ACar::VEHICLETYPE_TANK, {P::Float("Speed", 2.0f)}, {Road()}, {{0, 0}});
		ACar& rTank = *oLevel.m_pCar;
		// Passing a turret node raises the counter that keeps the tank from reversing; the next
		// test follows its values.
		if (rCase.m_bTurretNode) rTank.SetTurretEnabled(TTRUE);
		rTank.DriveRelativeTo(rCase.m_vPoint);
		EXPECT_EQ(rTank.IsCarFlagged(ACar::CARFLAG_Turning), rCase.m_bTurning) << rCase.m_szCase;
		EXPECT_EQ(rTank.IsPlatformFlagged(APropPlatform::PLATFORMFLAG_Backward), rCase.m_bBackward) << rCase.m_szCase;
		// A platform's speed is counted in links: 5 units per second over a link of 10 units gives
		// 0.5. The Speed of 2 set on the tank plays no part in a manoeuvre.
		EXPECT_FLOAT_EQ(rTank.GetSpeed(), rCase.m_bTurning ? 0.5f : 0.0f) << "5 units per second over the 10-unit link";
	}
}

TEST(ACarTest, TurretNodesHoldTheTankFromReversingForSomeArrivals)
{
	CarLevel oLevel(ACar::VEHICLETYPE_TANK, {}, {Road()}, {{0, 0}});
	ACar& rTank = *oLevel.m_pCar;
	// Disabling the turret raises the counter too, to 2 for a tank that is driving forward.
	rTank.SetTurretEnabled(TFALSE);
	EXPECT_TRUE(rTank.IsCarFlagged(ACar::CARFLAG_TurretDisabled));
	EXPECT_EQ(rTank.GetCounter(), 2);
	rTank.SetPlatformFlag(APropPlatform::PLATFORMFLAG_Backward, TTRUE);
	rTank.SetTurretEnabled(TTRUE);
	EXPECT_FALSE(rTank.IsCarFlagged(ACar::CARFLAG_TurretDisabled));
	EXPECT_EQ(rTank.GetCounter(), 4) << "travelling backwards holds it longer";
	rTank.SetPlatformFlag(APropPlatform::PLATFORMFLAG_Backward, TFALSE);
	// The tank drives forward again, which gave 2 above, but the counter keeps the larger value of
	// 4.
	rTank.SetTurretEnabled(TTRUE);
	EXPECT_EQ(rTank.GetCounter(), 4) << "never lowered";
}

TEST(ACarTest, ATankOnASetWithoutLinkLengthGetsNoSpeedInsteadOfAnInfiniteOne)
{
	CarLevel oLevel(ACar::VEHICLETYPE_TANK);
	// This tank has no waypoints and so no link to divide by. The point is behind it, the case in
	// which a tank on the road drives on at 0.5; here the speed has to stay 0.
	oLevel.m_pCar->DriveRelativeTo(TVector4(0, 0, -20, 1));
	EXPECT_EQ(oLevel.m_pCar->GetSpeed(), 0.0f);
}

TEST(ACarTest, TheReloadLastsTheRechargeTimeOrPlaysAtItsOwnPace)
{
	// The speed is the animation's length divided by the recharge time: 2 seconds in 1 gives 2,
	// and 1 second in 4 gives 0.25. When the recharge time is zero or negative, or the animation
	// has no length, the answer is 1, which avoids a division by zero and a reload that stands
	// still.
	const struct
	{
		TFLOAT m_fLength;
		TFLOAT m_fRecharge;
		TFLOAT m_fSpeed;
	} aCases[] = {{2.0f, 1.0f, 2.0f}, {1.0f, 4.0f, 0.25f}, {1.0f, 0.0f, 1.0f}, {1.0f, -0.5f, 1.0f}, {0.0f, 1.0f, 1.0f}};
	for (const auto& rCase : aCases) {
		EXPECT_FLOAT_EQ(ACar::ReloadSpeed(rCase.m_fLength, rCase.m_fRecharge), rCase.m_fSpeed) << rCase.m_fLength << "/" << rCase.m_fRecharge;
	}
}

} // namespace

namespace {

TEST(ACarTest, TheHeroKnowsAVehicleAndItsTypeButNoOtherPlatform)
{
	CarLevel oLevel(ACar::VEHICLETYPE_PAINTTANKER);
	// Made without naming a type, this is a plain platform in the same level, to compare the
	// vehicle with.
	APropPlatform& rPlatform = oLevel.m_oLevel.Make({});
	APlomNeighbours oHeroSide;
	EXPECT_TRUE(oHeroSide.IsCar(oLevel.m_pCar));
	EXPECT_EQ(oHeroSide.GetCarType(oLevel.m_pCar), ACar::VEHICLETYPE_PAINTTANKER);
	EXPECT_FALSE(oHeroSide.IsCar(&rPlatform));
	// Both a platform that is no vehicle and a null pointer answer -1, so the caller need not
	// check for either first.
	EXPECT_EQ(oHeroSide.GetCarType(&rPlatform), -1);
	EXPECT_EQ(oHeroSide.GetCarType(nullptr), -1);
}

} // namespace

namespace {

TEST(ACarTest, ATankStopsForATargetManoeuvresForABigHeroAndDrivesOnAfterLosingIt)
{
	CarLevel oLevel(ACar::VEHICLETYPE_TANK, {P::Float("Speed", 2.0f)}, {Road()}, {{0, 0}});
	ACar& rTank = *oLevel.m_pCar;
	const TFLOAT fCruise = rTank.GetSpeed();
	// Were the cruising speed zero, the last check could not tell a tank that drives on from one
	// that stands still.
	ASSERT_GT(fCruise, 0.0f);
	// Straight ahead of the tank, which faces +z, so a manoeuvre will make it back away.
	oLevel.m_oHero.SetPosition(TVector4(0, 0, 30, 1));

	// Just under the limit: at 8 the hero does not keep the tank manoeuvring, at 9 he does. The
	// bounce off cars starts at a smaller size, 3, so the two limits have to be kept apart.
	oLevel.m_oServices.m_iSize = 8;
	rTank.UpdateEngagement(0.1f, &oLevel.m_oHero, TFALSE);
	EXPECT_TRUE(rTank.IsCarFlagged(ACar::CARFLAG_Engaged));
	EXPECT_EQ(rTank.GetSpeed(), 0.0f) << "a hero of size 8 is not big: the tank just stops";
	EXPECT_FALSE(rTank.IsCarFlagged(ACar::CARFLAG_Turning));

	// The last argument reports a target the turret cannot pitch to, which makes the tank
	// manoeuvre even for a small hero.
	rTank.UpdateEngagement(0.1f, &oLevel.m_oHero, TTRUE);
	EXPECT_TRUE(rTank.IsCarFlagged(ACar::CARFLAG_Turning)) << "the turret cannot pitch to it";
	EXPECT_TRUE(rTank.IsPlatformFlagged(APropPlatform::PLATFORMFLAG_Backward)) << "backs away from a hero ahead";
	rTank.UpdateEngagement(0.1f, &oLevel.m_oHero, TFALSE);
	EXPECT_FALSE(rTank.IsCarFlagged(ACar::CARFLAG_Turning)) << "in reach again: it stops turning";
	EXPECT_EQ(rTank.GetSpeed(), 0.0f);

	oLevel.m_oServices.m_iSize = 9;
	rTank.UpdateEngagement(0.1f, &oLevel.m_oHero, TFALSE);
	EXPECT_TRUE(rTank.IsCarFlagged(ACar::CARFLAG_Turning)) << "a big hero keeps it manoeuvring";

	// Without a record the target-lost wait is 0: the first frame without the hero counts it,
	// the next drives on.
	rTank.UpdateEngagement(0.1f, nullptr, TFALSE);
	// Losing the target ends the turn at once, while the tank stays engaged and stopped for one
	// more frame.
	EXPECT_FALSE(rTank.IsCarFlagged(ACar::CARFLAG_Turning));
	EXPECT_TRUE(rTank.IsCarFlagged(ACar::CARFLAG_Engaged));
	EXPECT_EQ(rTank.GetSpeed(), 0.0f);
	rTank.UpdateEngagement(0.1f, nullptr, TFALSE);
	EXPECT_FALSE(rTank.IsCarFlagged(ACar::CARFLAG_Engaged));
	EXPECT_FLOAT_EQ(rTank.GetSpeed(), fCruise) << "the speed saved when it engaged";
}

TEST(ACarTest, TheFireAnimationFollowsTheShotsDirectionInThreeDimensions)
{
	Varen::TMatrix44 oFacingX = Varen::TMatrix44::IDENTITY;
	// Facing +x: forward row (1, 0, 0), right row (0, 0, -1).
	oFacingX.AsBasisVector4(0) = TVector4(0, 0, -1, 0);
	oFacingX.AsBasisVector4(2) = TVector4(1, 0, 0, 0);
	// The choice rests on how much of the normalised aim points ahead. Level at 45 degrees that
	// share is 0.7071, which still counts as front. With a rise of 6 the aim (10, -6, 10) is 15.36
	// long and its share falls to 0.651, so the shot goes to the right. Working on the ground
	// plane alone would call both of them front.
	const struct
	{
		const char* m_szCase;
		TVector4 m_vAim;
		const Varen::TMatrix44& m_rTransform;
		ACar::FIREDIRECTION m_eDirection;
	} aCases[] = {
		{"straight ahead, any speed", TVector4(0, 0, 40, 0), Varen::TMatrix44::IDENTITY, ACar::FIRE_Front},
		{"45 degrees right, level", TVector4(0.70710677f, 0, 0.70710677f, 0), Varen::TMatrix44::IDENTITY, ACar::FIRE_Front},
		{"45 degrees right and rising", TVector4(10, -6, 10, 0), Varen::TMatrix44::IDENTITY, ACar::FIRE_Right},
		{"left", TVector4(-10, 0, 2, 0), Varen::TMatrix44::IDENTITY, ACar::FIRE_Left},
		{"behind", TVector4(1, 0, -10, 0), Varen::TMatrix44::IDENTITY, ACar::FIRE_Behind},
		{"ahead of a tank facing +x", TVector4(10, 0, 0, 0), oFacingX, ACar::FIRE_Front},
		{"its right is -z", TVector4(0, 0, -10, 0), oFacingX, ACar::FIRE_Right},
	};
	for (const auto& rCase : aCases) {
		EXPECT_EQ(ACar::GetFireDirection(rCase.m_vAim, rCase.m_rTransform), rCase.m_eDirection) << rCase.m_szCase;
	}
}

} // namespace

namespace {

TEST(ACarTest, ATanksLoopsFollowParkedDrivingAndEngaged)
{
	CarLevel oLevel(ACar::VEHICLETYPE_TANK, {P::Float("Speed", 2.0f)}, {Road()}, {{0, 0}});
	ACar& rTank = *oLevel.m_pCar;
	// The level-of-detail bits are cleared before the high level is set, so that the flags do not
	// name two levels at once.
	rTank.SetFlags((rTank.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
	// Both loop bits are compared together, so each check below also shows that the other loop is
	// off.
	const TUINT32 uiLoops = APropPlatform::PLATFORMFLAG_MovingLoop | APropPlatform::PLATFORMFLAG_IdleLoop;
	PlatformLevel::Run(rTank, 2, 0.1f);
	EXPECT_EQ(rTank.GetPlatformFlags() & uiLoops, 0u) << "parked: silent";

	// Ends the parked state, after which the moving loop starts within the next updates.
	rTank.ResumeMoving();
	PlatformLevel::Run(rTank, 2, 0.1f);
	EXPECT_FALSE(rTank.IsCarFlagged(ACar::CARFLAG_Parked));
	EXPECT_EQ(rTank.GetPlatformFlags() & uiLoops, TUINT32(APropPlatform::PLATFORMFLAG_MovingLoop));
	EXPECT_EQ(rTank.GetSound(APropPlatform::SOUND_Moving).m_iID, 309);

	// Engaging stops the tank, and the next update swaps the moving loop for the idle one.
	rTank.UpdateEngagement(0.1f, &oLevel.m_oHero, TFALSE);
	PlatformLevel::Run(rTank, 1, 0.1f);
	EXPECT_EQ(rTank.GetPlatformFlags() & uiLoops, TUINT32(APropPlatform::PLATFORMFLAG_IdleLoop)) << "engaged: idling";
	EXPECT_EQ(rTank.GetSound(APropPlatform::SOUND_Idle).m_iID, 310);
}

// Vehicles with a model of three collision meshes ("tank.txs") or of four meshes ("blimp.txs")
// on the render fixture's model factory, with a recording physics.
class ACarModelTest : public GameRenderTest::FXFixture
{
protected:
	void SetUp() override
	{
		// The base fixture comes first because m_oContainers, which belongs to it, is used below.
		FXFixture::SetUp();
		VarenFormats::CollisionModelBuilder oCollision;
		// Three squares one unit apart in height give the model three collision meshes, which is
		// where the three bodies expected of the tank come from.
		for (float fY : {0.0f, -1.0f, -2.0f}) oCollision.m_vecModels.push_back(VarenFormats::CollisionModelBuilder::Square(2.0f, fY, "stone"));
		VarenFormats::ModelWriter oWriter;
		oWriter.SetModelName("tank.txs");
		oWriter.SetLibraryName("tank.txs");
		oWriter.SetCollision(oCollision.Build());
		VarenFormats::ModelWriter::LODDesc oLOD;
		oLOD.m_vecMeshes = {VarenFormats::ModelWriter::MeshDesc()};
		oWriter.Model({oLOD});
		ASSERT_NE(m_oContainers.LoadAndInit(oWriter.Finish()), nullptr);
		VarenFormats::ModelWriter oBlimp;
		oBlimp.SetModelName("blimp.txs");
		oBlimp.SetLibraryName("blimp.txs");
		VarenFormats::ModelWriter::LODDesc oBlimpLOD;
		// Four meshes, so that index 3, the one the blimp's test looks at, exists.
		oBlimpLOD.m_vecMeshes.resize(4);
		oBlimp.Model({oBlimpLOD});
		ASSERT_NE(m_oContainers.LoadAndInit(oBlimp.Finish()), nullptr);
	}

	// A member of the fixture, so it outlives the vehicles, which are local to the tests.
	CollisionTest::FakePhysics m_oPhysics;
};

TEST_F(ACarModelTest, ATankWithoutPlacedPhysicsGetsItsShellBodies)
{
	CarLevel oLevel(ACar::VEHICLETYPE_TANK, {P::Text("Mesh", "tank.txs")});
	ACollisionInstance2* pCollision = oLevel.m_pCar->GetCollisionInstance();
	ASSERT_NE(pCollision, nullptr);
	// An ASSERT, since the loop below would pass without checking anything if there were no
	// bodies.
	ASSERT_EQ(pCollision->GetNumBodies(), 3);
	for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
		SCOPED_TRACE(i);
		const ACollisionInstance2::BodyInfo& rInfo = pCollision->GetBodyInfo(i);
		EXPECT_EQ(rInfo.m_oOwner.m_eKind, ACollisionOwnerKind::Entity);
		const Varen::TPhysicsObjectContainer* pBody = rInfo.m_pBody;
		ASSERT_NE(pBody, nullptr);
		// The static layers are removed from the filter, and the next check makes sure that this
		// did not simply empty it.
		EXPECT_EQ(pBody->m_uiCollisionFilter & ACollisionCommon::LAYER_StaticAll, 0u);
		EXPECT_NE(pBody->m_uiCollisionFilter & 0xFFF, 0u) << "the other layers stay";
		EXPECT_EQ(pBody->m_uiSurfaceFlags, TUINT32(ACollisionCommon::SURFACE_Glass));
		EXPECT_EQ(pBody->m_fFriction, 0.0f);
		EXPECT_EQ(pBody->m_fRestitution, 0.2f);
	}
}

TEST_F(ACarModelTest, TheBlimpsGlassMeshTakesItsTint)
{
	CarLevel oLevel(ACar::VEHICLETYPE_BLIMP, {P::Text("Mesh", "blimp.txs")});
	AEntityModelComponent* pComponent = oLevel.m_pCar->GetModelComponent();
	// A missing component becomes a null instance, so the ASSERT below covers both cases before
	// anything is read.
	const AModelInstance2* pInstance = pComponent != nullptr ? pComponent->GetModelInstance() : nullptr;
	ASSERT_NE(pInstance, nullptr);
	EXPECT_TRUE(pInstance->GetFlags() & AModelInstance2::FLAG_UseMeshSettings);
	// The tint belongs to mesh 3 alone. Mesh 0 is read at the end to show that the colour did not
	// spread to the whole model.
	const AModelInstance2::MeshSetting& rGlass = pInstance->GetMeshSetting(3);
	EXPECT_TRUE(rGlass.m_uiFlags & AModelInstance2::MESHFLAG_Coloured);
	EXPECT_EQ(rGlass.m_uiColour, 0x59000000u);
	EXPECT_EQ(pInstance->GetMeshSetting(0).m_uiColour, 0xFFFFFFFFu) << "the other meshes keep theirs";
}

} // namespace
