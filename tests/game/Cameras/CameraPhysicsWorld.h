#pragma once
// A physics world for the follow camera's tests and benchmark, +y down: fixed boxes on the
// layers the level's world geometry has (so the camera's layer-16 probes see them), boxes on
// other layers, and a counter of the rays and sweeps that reach the physics manager, which can
// also keep every query in order.

#include <deque>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionPhysics.h"

namespace CameraTest {

class ProbeCounter : public ACollisionPhysics
{
public:
	struct Sweep
	{
		Varen::TMatrix44 m_mStart;
		Varen::TVector4 m_vTarget;
		TFLOAT m_fRadius; // 0 for shapes other than spheres
		TUINT32 m_uiLayers;
	};

	TINT CollideRay(const Varen::TPhysicsRay& a_rRay, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                Varen::TPhysicsPhantomContainer* a_pHelper) override
	{
		m_iRays++;
		if (m_bRecord) m_vecRays.push_back(a_rRay);
		return ACollisionPhysics::CollideRay(a_rRay, a_pOut, a_iMaxHits, a_pHelper);
	}
	TINT SweepShape(const Varen::TShapeBaseClass& a_rShape, const Varen::TMatrix44& a_rStart,
	                const Varen::TVector4& a_rvTarget, TUINT32 a_uiLayers, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                Varen::TPhysicsPhantomContainer* a_pHelper) override
	{
		m_iSweeps++;
		if (m_bRecord) {
			const TFLOAT fRadius = a_rShape.m_iShapeType == Varen::TShapeBaseClass::SHAPE_SPHERE
			                           ? static_cast<const Varen::TSphereData&>(a_rShape).m_fRadius
			                           : 0.0f;
			m_vecSweeps.push_back({a_rStart, a_rvTarget, fRadius, a_uiLayers});
		}
		return ACollisionPhysics::SweepShape(a_rShape, a_rStart, a_rvTarget, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper);
	}

	TINT Total() const { return m_iRays + m_iSweeps; }
	void Reset()
	{
		m_iRays = m_iSweeps = 0;
		m_vecRays.clear();
		m_vecSweeps.clear();
	}

	TINT m_iRays = 0;
	TINT m_iSweeps = 0;
	// While set, every query is kept in order.
	TBOOL m_bRecord = TFALSE;
	std::vector<Varen::TPhysicsRay> m_vecRays;
	std::vector<Sweep> m_vecSweeps;
};

class CameraPhysicsWorld
{
public:
	// The layers of a terrain cell's collision body.
	static constexpr TUINT32 LAYER_GEOMETRY = ACollisionCommon::LAYER_StaticAll | ACollisionCommon::LAYER_Static;

	// A world of its own, or boxes in the world of a_pManager, which stays its owner's.
	explicit CameraPhysicsWorld(Varen::TPhysicsManager* a_pManager = nullptr)
	    : m_pManager(a_pManager != nullptr ? a_pManager : new Varen::TPhysicsManager()), m_bOwnsManager(a_pManager == nullptr)
	{
		if (m_bOwnsManager) m_pManager->Create(nullptr);
		m_pPrevious = ACollisionPhysics::Install(&m_oProbes);
	}
	~CameraPhysicsWorld()
	{
		ACollisionPhysics::Install(m_pPrevious);
		if (m_bOwnsManager) {
			m_pManager->Destroy();
			delete m_pManager;
			return;
		}
		for (Varen::TPhysicsObjectContainer* pBody : m_vecBodies) {
			m_pManager->RemoveBody(pBody);
			m_pManager->DestroyPOC(pBody);
		}
	}
	CameraPhysicsWorld(const CameraPhysicsWorld&) = delete;
	CameraPhysicsWorld& operator=(const CameraPhysicsWorld&) = delete;

	// A fixed box between two corners.
	Varen::TPhysicsObjectContainer* Box(const Varen::TVector4& a_rvMin, const Varen::TVector4& a_rvMax,
	                                    TUINT32 a_uiLayer = LAYER_GEOMETRY)
	{
		m_dequeMatrices.emplace_back(Varen::TMatrix44::IDENTITY);
		Varen::TMatrix44& rMatrix = m_dequeMatrices.back();
		rMatrix.SetTranslation(Varen::TVector4((a_rvMin.x + a_rvMax.x) * 0.5f, (a_rvMin.y + a_rvMax.y) * 0.5f,
		                                       (a_rvMin.z + a_rvMax.z) * 0.5f, 1.0f));
		Varen::TPhysicsObjectContainer* pBody =
		    m_pManager->CreatePOC(&rMatrix, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetBoxShape(pBody, Varen::TVector4((a_rvMax.x - a_rvMin.x) * 0.5f, (a_rvMax.y - a_rvMin.y) * 0.5f,
		                                                           (a_rvMax.z - a_rvMin.z) * 0.5f, 0.0f));
		m_pManager->SetCollisionLayer(pBody, TINT(a_uiLayer));
		m_pManager->AddBody(pBody);
		m_vecBodies.push_back(pBody);
		return pBody;
	}
	// A square plate a_fSize across and 0.2 thick whose near face is a_fDist from a_rvFrom along
	// the unit a_rvDir and faces it.
	Varen::TPhysicsObjectContainer* PlateAcross(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvDir,
	                                            TFLOAT a_fDist, TFLOAT a_fSize = 40.0f)
	{
		constexpr TFLOAT HALF_THICKNESS = 0.1f;
		m_dequeMatrices.emplace_back(Varen::TMatrix44::IDENTITY);
		Varen::TMatrix44& rMatrix = m_dequeMatrices.back();
		Varen::TVector4 vSide;
		vSide.CrossProduct(Varen::TVector4(0.0f, 1.0f, 0.0f, 0.0f), a_rvDir);
		if (vSide.MagnitudeSq() < 1e-6f) vSide.Set(1.0f, 0.0f, 0.0f, 0.0f);
		vSide.Normalise();
		Varen::TVector4 vUp;
		vUp.CrossProduct(a_rvDir, vSide);
		rMatrix.AsBasisVector4(0).Set(vSide.x, vSide.y, vSide.z, 0.0f);
		rMatrix.AsBasisVector4(1).Set(vUp.x, vUp.y, vUp.z, 0.0f);
		rMatrix.AsBasisVector4(2).Set(a_rvDir.x, a_rvDir.y, a_rvDir.z, 0.0f);
		const TFLOAT fCentre = a_fDist + HALF_THICKNESS;
		rMatrix.SetTranslation(Varen::TVector4(a_rvFrom.x + a_rvDir.x * fCentre, a_rvFrom.y + a_rvDir.y * fCentre,
		                                       a_rvFrom.z + a_rvDir.z * fCentre, 1.0f));
		Varen::TPhysicsObjectContainer* pBody =
		    m_pManager->CreatePOC(&rMatrix, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetBoxShape(pBody, Varen::TVector4(a_fSize * 0.5f, a_fSize * 0.5f, HALF_THICKNESS, 0.0f));
		m_pManager->SetCollisionLayer(pBody, TINT(LAYER_GEOMETRY));
		m_pManager->AddBody(pBody);
		m_vecBodies.push_back(pBody);
		return pBody;
	}
	void Remove(Varen::TPhysicsObjectContainer* a_pBody)
	{
		m_pManager->RemoveBody(a_pBody);
		m_pManager->DestroyPOC(a_pBody);
		std::erase(m_vecBodies, a_pBody);
	}

	Varen::TPhysicsManager* m_pManager;
	ProbeCounter m_oProbes;

private:
	TBOOL m_bOwnsManager;
	ACollisionPhysics* m_pPrevious;
	std::vector<Varen::TPhysicsObjectContainer*> m_vecBodies;
	std::deque<Varen::TMatrix44> m_dequeMatrices;
};

} // namespace CameraTest
