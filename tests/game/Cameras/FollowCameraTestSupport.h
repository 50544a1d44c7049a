#pragma once
// Shared fixtures of the follow camera's tests: the neighbours its frame update asks (level
// start, door sequence, boss, the level-exit trigger, viewports) as one fake that is installed
// while alive, and setters for a hero of HeroTest::HeroLevel (body position, velocity, size,
// state, flags). The player records and challenges are faked by CameraTest::FakePlayers.

#include <gtest/gtest.h>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Cameras/AFollowCameraNeighbours.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace FollowCameraTest {

// Every answer is a public field; the defaults are those of a single-player level without
// doors, bosses or challenges, with the camera in no viewport.
class FakeFollowNeighbours : public AFollowCameraNeighbours
{
public:
	FakeFollowNeighbours() : m_pPrevious(AFollowCameraNeighbours::Install(this)) {}
	~FakeFollowNeighbours() override { AFollowCameraNeighbours::Install(m_pPrevious); }

	// Orientation, field of view and frame update
	TBOOL IsInLevelStart(const APlomEntity*) override { return m_bLevelStart; }
	TBOOL IsDoorSequenceActive() override { return m_bDoorSequence; }
	TBOOL GetDoorCamera(Varen::TMatrix44& a_rTransform, TFLOAT& a_rfWeight) override
	{
		if (!m_bDoorCamera) return TFALSE;
		a_rTransform = m_mDoorCamera;
		a_rfWeight = m_fDoorWeight;
		return TTRUE;
	}
	TBOOL GetDoorAttachPosition(Varen::TVector4& a_rvOut) override
	{
		if (!m_bDoorSequence) return TFALSE;
		a_rvOut = m_vDoorAttach;
		return TTRUE;
	}
	TBOOL GetLevelExitCamera(const APlomEntity*, Varen::TMatrix44& a_rTransform, TFLOAT& a_rfWeight) override
	{
		if (!m_bLevelExitCamera) return TFALSE;
		a_rTransform = m_mLevelExitCamera;
		a_rfWeight = m_fLevelExitWeight;
		return TTRUE;
	}
	TBOOL GetBossCameraPlacement(Varen::TVector4& a_rvPosition, Varen::TQuaternion& a_rqOrientation, TFLOAT& a_rfFOV,
	                             TFLOAT& a_rfFOVRate, TBOOL& a_rbCut) override
	{
		if (!m_bBossCamera) return TFALSE;
		a_rvPosition = m_vBossPosition;
		a_rqOrientation = m_qBossOrientation;
		a_rfFOV = 1.0471976f;
		a_rfFOVRate = 1.5707964f;
		a_rbCut = m_bBossCut;
		return TTRUE;
	}
	TINT GetViewport(const ACamera*, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		a_rfWidth = m_fViewportWidth;
		a_rfHeight = m_fViewportHeight;
		return m_iViewport;
	}

	TBOOL m_bLevelStart = TFALSE;
	TBOOL m_bDoorSequence = TFALSE;
	TBOOL m_bDoorCamera = TFALSE;
	Varen::TMatrix44 m_mDoorCamera = Varen::TMatrix44::IDENTITY;
	TFLOAT m_fDoorWeight = 1.0f;
	Varen::TVector4 m_vDoorAttach = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TBOOL m_bLevelExitCamera = TFALSE;
	Varen::TMatrix44 m_mLevelExitCamera = Varen::TMatrix44::IDENTITY;
	TFLOAT m_fLevelExitWeight = 1.0f;
	// The boss answers with a 60-degree field of view blended at 90 degrees a second.
	TBOOL m_bBossCamera = TFALSE;
	TBOOL m_bBossCut = TFALSE;
	Varen::TVector4 m_vBossPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	Varen::TQuaternion m_qBossOrientation = Varen::TQuaternion::IDENTITY;
	TINT m_iViewport = -1;
	TFLOAT m_fViewportWidth = 0.0f;
	TFLOAT m_fViewportHeight = 0.0f;

private:
	AFollowCameraNeighbours* m_pPrevious;
};

// Setters on a hero of HeroTest::HeroLevel.
struct HeroControl
{
	// The body, the entity and the drawn hero all move there.
	static void Place(APlomEntity& a_rHero, const Varen::TVector4& a_rvPosition)
	{
		a_rHero.SetPosition(a_rvPosition);
		a_rHero.SetBodyPosition(a_rvPosition);
		APlomEntityTestAccess::SmoothedMatrix(a_rHero).SetTranslation(a_rvPosition);
	}
	static void SetVelocity(APlomEntity& a_rHero, const Varen::TVector4& a_rvVelocity)
	{
		Varen::TPhysicsManager::SetLinearVelocity(a_rHero.GetBody(), a_rvVelocity);
	}
	static void SetState(APlomEntity& a_rHero, TINT a_iState) { APlomEntityTestAccess::State(a_rHero) = a_iState; }
	static void SetSize(APlomEntity& a_rHero, TINT a_iSize) { APlomEntityTestAccess::Size(a_rHero) = a_iSize; }
	static void SetFlags(APlomEntity& a_rHero, TUINT32 a_uiFlags) { APlomEntityTestAccess::Flags(a_rHero) = a_uiFlags; }
};

} // namespace FollowCameraTest
