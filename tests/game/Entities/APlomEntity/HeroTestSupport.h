#pragma once
// Shared fixtures of the hero tests: a recording stand-in for the subsystems the hero calls, a
// level with the physics manager, the hero's properties (size s has radius 1 + 0.25 s and mass
// 1 + s; inked penalty 0.5) and the entity system, in which heroes are made by class name, and
// access to the hero's private members.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tools/formats/PlomPropertiesWriter.h"

// The hero's private members, for tests.
class APlomEntityTestAccess
{
public:
	static TUINT32& Flags(APlomEntity& a_rHero) { return a_rHero.m_uiFlags; }
	static TUINT32& PrevFlags(APlomEntity& a_rHero) { return a_rHero.m_uiPrevFlags; }
	static Varen::TPhysicsObjectContainer*& Body(APlomEntity& a_rHero) { return a_rHero.m_pBody; }
	static TUINT32& Buttons(APlomEntity& a_rHero) { return a_rHero.m_uiButtons; }
	static TINT32& Leechbots(APlomEntity& a_rHero) { return a_rHero.m_iLeechbotsAttached; }
	static TINT& State(APlomEntity& a_rHero) { return a_rHero.m_eState; }
	static Varen::TVector4& ControlDirection(APlomEntity& a_rHero) { return a_rHero.m_vControlDirection; }
	static TBOOL& PlomVisionOpen(APlomEntity& a_rHero) { return a_rHero.m_bPlomVisionOpen; }
	static APlomColourComponent*& ColourComponent(APlomEntity& a_rHero) { return a_rHero.m_pColourComponent; }
	static TINT32& Size(APlomEntity& a_rHero) { return a_rHero.m_iSize; }
	static TFLOAT& InvulnerableTime(APlomEntity& a_rHero) { return a_rHero.m_fInvulnerableTime; }
	static TUINT16& ProgressCount(APlomEntity& a_rHero) { return a_rHero.m_uiProgressCount; }
	static TINT16& ProgressTarget(APlomEntity& a_rHero) { return a_rHero.m_iProgressTarget; }
	static TINT32& CamShakeHotPlateID(APlomEntity& a_rHero) { return a_rHero.m_iCamShakeHotPlateID; }
	static TBOOL& RespawnWithCamera(APlomEntity& a_rHero) { return a_rHero.m_bRespawnWithCamera; }
	static APlomEntity::CollisionCache& Motion(APlomEntity& a_rHero) { return a_rHero.m_oMotion; }
	// States, paint and messages.
	static TFLOAT& DrainTime(APlomEntity& a_rHero) { return a_rHero.m_fDrainTime; }
	static TFLOAT& IdleLookReload(APlomEntity& a_rHero) { return a_rHero.m_fIdleLookReload; }
	static TFLOAT& RecoilTime(APlomEntity& a_rHero) { return a_rHero.m_fRecoilTime; }
	static TINT32& LandmarkTrigger(APlomEntity& a_rHero) { return a_rHero.m_iCurrentLandmarkTrigger; }
	// Squash, threads and hazards.
	static Varen::TMatrix44& PhysicsMatrix(APlomEntity& a_rHero) { return a_rHero.m_oPhysicsMatrix; }
	static APlomEntity::Spring3& PositionSpring(APlomEntity& a_rHero) { return a_rHero.m_oPositionSpring; }
	static APlomEntity::ScalarSpring& ScaleSpring(APlomEntity& a_rHero) { return a_rHero.m_oScaleSpring; }
	static TFLOAT& SplashSquashScale(APlomEntity& a_rHero) { return a_rHero.m_fSplashSquashScale; }
	static TFLOAT& StretchTime(APlomEntity& a_rHero) { return a_rHero.m_fStretchTime; }
	// LaunchPosition: with the motion's below.
	static Varen::TMaterial*& SplatMaterial(APlomEntity& a_rHero) { return a_rHero.m_pSplatMaterial; }
	static Varen::TVector4& LastStepPosition(APlomEntity& a_rHero) { return a_rHero.m_vLastStepPosition; }
	static TFLOAT& MovingTime(APlomEntity& a_rHero) { return a_rHero.m_fMovingTime; }
	static TFLOAT& StuckTime(APlomEntity& a_rHero) { return a_rHero.m_fStuckTime; }
	static TFLOAT& FloatTime(APlomEntity& a_rHero) { return a_rHero.m_fFloatTime; }
	static void*& CurrentLandmark(APlomEntity& a_rHero) { return a_rHero.m_pCurrentLandmark; }
	static void*& HotPlate(APlomEntity& a_rHero) { return a_rHero.m_pHotPlate; }
	// The effect templates (slots 0 .. 3).
	static Varen::TParticleEffect*& EffectTemplate(APlomEntity& a_rHero, TINT a_iSlot)
	{
		return a_rHero.m_apEffectTemplates[a_iSlot];
	}
	// The effect slots' operations, by index.
	static void EndEffectSlot(APlomEntity& a_rHero, TINT a_iSlot) { a_rHero.EndEffectSlot(a_iSlot, TTRUE); }
	static void MoveEffectSlot(APlomEntity& a_rHero, TINT a_iSlot) { a_rHero.MoveEffectSlot(a_iSlot, Varen::TVector4(1, 2, 3, 1)); }
	static void StartEffectInSlot(APlomEntity& a_rHero, TINT a_iSlot, const TCHAR* a_szName)
	{
		a_rHero.StartEffectInSlot(a_iSlot, a_szName, Varen::TVector4(1, 2, 3, 1), 1.0f);
	}
	static void SetEffectSlotEmission(APlomEntity& a_rHero, TINT a_iSlot) { a_rHero.SetEffectSlotEmission(a_iSlot, TFALSE); }

	// Motion.
	static TFLOAT& JumpGrace(APlomEntity& a_rHero) { return a_rHero.m_fJumpGrace; }
	static Varen::TVector4& LaunchPosition(APlomEntity& a_rHero) { return a_rHero.m_vLaunchPosition; }

	// State physics, liquids and force fields.
	static TUINT32& PrevButtons(APlomEntity& a_rHero) { return a_rHero.m_uiPrevButtons; }
	static TFLOAT& StateTime(APlomEntity& a_rHero) { return a_rHero.m_fStateTime; }
	static TFLOAT& DripTime(APlomEntity& a_rHero) { return a_rHero.m_fDripTime; }
	static void UpdateAttachedEffects(APlomEntity& a_rHero) { a_rHero.UpdateAttachedEffects(); }
	static TFLOAT& DeathTime(APlomEntity& a_rHero) { return a_rHero.m_fDeathTime; }
	// Physics coupling and step.
	static TFLOAT& InkedTime(APlomEntity& a_rHero) { return a_rHero.m_fInkedTime; }
	static TFLOAT& SpinSprayTime(APlomEntity& a_rHero) { return a_rHero.m_fSpinSprayTime; }
	static TINT32& AppliedSize(APlomEntity& a_rHero) { return a_rHero.m_iAppliedSize; }
	static APlomEntity::APlomCollisionEventHandler& ContactHandler(APlomEntity& a_rHero)
	{
		return a_rHero.m_oCollisionEventHandler;
	}
	static APlomEntity::APlomPhysicsPlugin& Plugin(APlomEntity& a_rHero) { return a_rHero.m_oPhysicsPlugin; }
	static void SetColour(APlomEntity& a_rHero, TINT a_iColour) { a_rHero.SetColourIndex(a_iColour); }

	// Paint trail.
	static TFLOAT& Stretch(APlomEntity& a_rHero) { return a_rHero.m_fStretch; }
	static TUINT8& StepContacts(APlomEntity& a_rHero) { return a_rHero.m_uiStepContacts; }

	// The sound component's tests.
	static TFLOAT& SquashScale(APlomEntity& a_rHero) { return a_rHero.m_fSquashScale; }
	// Ribbon trail: the drawn transform it follows.
	static Varen::TMatrix44& SmoothedMatrix(APlomEntity& a_rHero) { return a_rHero.m_oSmoothedMatrix; }
	// The target button as the hero's input step reads it: held now, and held the frame before.
	static void ZLock(APlomEntity& a_rHero, TBOOL a_bHeld, TBOOL a_bPrevHeld)
	{
		a_rHero.UpdateZLock(TFALSE, a_bHeld ? TUINT32(APlomEntity::BUTTON_ZLOCK) : 0u,
		                    a_bPrevHeld ? TUINT32(APlomEntity::BUTTON_ZLOCK) : 0u);
	}
};

namespace HeroTest {

class FakeHeroNeighbours : public APlomNeighbours
{
public:
	FakeHeroNeighbours();
	~FakeHeroNeighbours() override;

	TINT GetLevelStartSize() override { return m_iStartSize; }
	TINT GetMultiPlayerGameType() override { return m_iGameType; }
	TINT GetCarType(ABaseEntity*) override { return m_iCarType; }
	TINT GetNumPlayers() override { return m_iNumPlayers; }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		return a_iPlayer >= 0 && a_iPlayer < TINT(m_vecPlayerHeroes.size()) ? m_vecPlayerHeroes[size_t(a_iPlayer)] : TNULL;
	}
	void StartRespawnCamera(APlomEntity*, const Varen::TVector4&, const Varen::TVector4&, TBOOL, TFLOAT, TFLOAT) override
	{
		Record("StartRespawnCamera");
	}
	void CutCamera(APlomEntity*) override { Record("CutCamera"); }
	void FinishBuildingTransitions() override { Record("FinishBuildingTransitions"); }
	ACamera* GetPlayerCamera(APlomEntity*) override { return m_pPlayerCamera; }
	ACamera* GetManagerCamera() override { return m_pManagerCamera; }
	void StartLevelIntro(APlomEntity*) override { Record("StartLevelIntro"); }
	void SetRibbonTrailVisible(APlomEntity*, TBOOL a_bVisible) override
	{
		Record("RibbonVisible " + std::to_string(a_bVisible));
	}
	// The level point of a type, when m_mapLevelPoints holds one.
	TBOOL GetLevelPoint(TINT a_iType, const Varen::TVector4&, Varen::TVector4& a_rvOut, TUINT32& a_ruiFlags) override;
	TBOOL IsInLoadedWorld(const Varen::TVector4&) override { return m_bInLoadedWorld; }
	void AddGrapplerPart(APlomEntity*, Varen::TPhysicsObjectContainer* a_pBody, TINT a_iIndex) override;
	void SetAnimState(APlomEntity*, TINT a_iState) override { Record("AnimState " + std::to_string(a_iState)); }
	void UpdateRibbonTrail(APlomEntity*, TFLOAT) override { Record("RibbonTrail"); }
	void UpdateSound(APlomEntity*, TFLOAT) override { Record("Sound"); }
	void StartSpraySound(APlomEntity*) override { Record("SpraySound"); }
	TBOOL IsLifePending(APlomEntity*) override { return m_bLifePending; }
	void SetLifePending(APlomEntity*, TBOOL a_bPending) override { Record("LifePending " + std::to_string(a_bPending)); }
	Varen::TParticleEffectHandle StartEffect(APlomEntity*, const TCHAR* a_szName, const Varen::TVector4&,
	                                         TFLOAT a_fScale) override
	{
		Record(std::string("Effect ") + a_szName + " " + std::to_string(a_fScale));
		return TNULL;
	}

	void Record(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	// The calls whose text starts with the prefix.
	std::vector<std::string> CallsStartingWith(const std::string& a_strPrefix) const;

	std::vector<std::string> m_vecCalls;
	TINT m_iStartSize = 0;
	TINT m_iGameType = GAMETYPE_MP_NONE;
	// What GetCarType answers for any entity (-1: no vehicle).
	TINT m_iCarType = -1;
	TINT m_iNumPlayers = 1;
	// The players' heroes GetPlayerHero answers, by player index.
	std::vector<APlomEntity*> m_vecPlayerHeroes;
	TBOOL m_bInLoadedWorld = TTRUE;
	TBOOL m_bLifePending = TFALSE;
	ACamera* m_pPlayerCamera = TNULL;
	ACamera* m_pManagerCamera = TNULL;
	struct LevelPoint
	{
		Varen::TVector4 m_vPosition;
		TUINT32 m_uiFlags;
	};
	std::map<TINT, LevelPoint> m_mapLevelPoints;

private:
	APlomNeighbours* m_pPrevious;
};

// The physics manager (both worlds, with a level's gravity and step), the properties and the
// entity system with the hero's type.
class HeroLevel
{
public:
	explicit HeroLevel(const VarenFormats::PlomPropertiesSpec& a_rProperties = VarenFormats::DefaultPlomProperties());
	~HeroLevel();

	// A hero made by class name through the entity factory.
	APlomEntity* CreateHero();
	void DestroyHero(APlomEntity* a_pHero);
	Varen::TPhysicsManager& Physics() { return *m_pPhysics; }
	EntityTest::EntityLevel& Entities() { return *m_pEntities; }
	// A fixed box of the given half extents whose top face is at a_fTopY (y grows downwards),
	// centred on x and z; surface flags as given; collision layer 1.
	Varen::TPhysicsObjectContainer* AddFloor(TFLOAT a_fX, TFLOAT a_fTopY, TFLOAT a_fZ, TUINT32 a_uiSurfaceFlags);

	FakeHeroNeighbours m_oNeighbours;

private:
	std::unique_ptr<EntityTest::EntityLevel> m_pEntities;
	Varen::TPhysicsManager* m_pPhysics;
	Varen::TVRB* m_pProperties;
	std::vector<std::unique_ptr<Varen::TMatrix44>> m_vecFloorMatrices;
	std::vector<Varen::TPhysicsObjectContainer*> m_vecFloors;
};

} // namespace HeroTest
