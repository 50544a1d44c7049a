#pragma once
// A developer's test bench for the physics and collision layer: timing runs of rays and sweeps
// and of the engine's sine and cosine, a probe naming the surface under the hero, and a
// playground of twenty bodies and two constraints that a key rebuilds. Each timing run is
// guarded by its switch, which it clears, so it runs once per request. Nothing in the game's
// own flow calls it; developers do, from their debug hooks. The world is y-down.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TPhysicsConstraintContainer;
class TPhysicsObjectContainer;
class TShapeBaseClass;
} // namespace Varen

class ACollisionTest : public Varen::TSingleton<ACollisionTest>
{
public:
	static constexpr TINT TIMING_RUNS = 100;
	static constexpr TINT MATH_RUNS = 1000000;
	static constexpr TINT NUM_BODIES = 20;
	static constexpr TFLOAT PROBE_LENGTH = 20.0f;
	// Layers 0x001 | 0x080: static geometry; 0x008: render geometry; 0x001 | 0x020 | 0x080: what
	// the surface probe stands on.
	static constexpr TUINT32 STATIC_LAYERS = 129;
	static constexpr TUINT32 DECAL_LAYERS = 8;
	static constexpr TUINT32 SURFACE_LAYERS = 161;
	// The pad's input code that rebuilds the playground.
	static constexpr TINT RESET_INPUT_CODE = 65547;
	static constexpr TFLOAT RESET_COOL_DOWN = 1.0f;

	ACollisionTest();
	virtual ~ACollisionTest();

	// The hero's position stands where the player manager's current hero would be asked.
	void RayTimingTest(const Varen::TVector4& a_rvHeroPosition);
	// "default" when the switch is off or nothing is below.
	const TCHAR* GetSurfaceUnderHero(const Varen::TVector4& a_rvHeroPosition);
	void TimerTest();
	void MathTimingTest();

	void CreatePlayground();
	void UpdatePlayground(TFLOAT a_fDeltaTime);
	void DestroyPlayground();

	static void AddVector3(Varen::TVector4& a_rvTo, const Varen::TVector4& a_rvAdd);

	TBOOL m_bRayTiming;
	TBOOL m_bTimerTest;
	TBOOL m_bMathTiming;
	TBOOL m_bSurfaceProbe;
	TBOOL m_bResetPlayground;
	TBOOL m_bAllSpheres;

	Varen::TPhysicsObjectContainer* GetBody(TINT a_iIndex) const { return m_apBodies[a_iIndex]; }
	Varen::TPhysicsObjectContainer* GetAnchor() const { return m_pAnchor; }
	Varen::TPhysicsConstraintContainer* GetConstraint(TINT a_iIndex) const { return m_apConstraints[a_iIndex]; }

private:
	void CreateBody(TINT a_iIndex);
	void SetUpConstraints();
	Varen::TVector4 RaisedBodyPosition(TINT a_iIndex) const;

	Varen::TMatrix44 m_oAnchorTransform;
	Varen::TPhysicsObjectContainer* m_pAnchor;
	Varen::TMatrix44 m_aBodyTransforms[NUM_BODIES];
	Varen::TPhysicsObjectContainer* m_apBodies[NUM_BODIES];
	Varen::TShapeBaseClass* m_apShapes[NUM_BODIES];
	Varen::TPhysicsConstraintContainer* m_apConstraints[2];
	Varen::TVector4 m_avPivots[2];
	TFLOAT m_fResetCoolDown;
};
