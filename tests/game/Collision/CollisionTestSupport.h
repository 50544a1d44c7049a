#pragma once
// Shared fixtures of the collision tests: a recording stand-in for the physics manager (bodies it
// makes and what is done to them, as a trace; query hits the test prepares), world objects that
// the prepared hits name, a model bound to a loaded collision block, and containers loaded from
// the format builders' images.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TModel.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/RecordImage.h"

namespace CollisionTest {

using Trace = std::vector<std::string>;

class FakePhysics : public ACollisionPhysics
{
public:
	struct Query
	{
		std::string m_strKind; // "ray", "sweep" or "overlap"
		TINT m_iShapeType;     // the shape's engine type; 0 for rays
		Varen::TVector4 m_vStart;
		Varen::TVector4 m_vEnd;
		TUINT32 m_uiLayers;
		Varen::TPhysicsPhantomContainer* m_pHelper;
	};

	// Installs itself; the destructor restores the previous instance and frees what is left.
	FakePhysics();
	~FakePhysics() override;

	TINT GetCurrentWorld() override { return m_iWorld; }
	TINT SetCurrentWorld(TINT a_iWorld) override;
	TINT GetNumStepsThisFrame() override { return m_iStepsThisFrame; }
	TFLOAT GetFrameStepTime() override { return m_fFrameStepTime; }

	Varen::TPhysicsObjectContainer* CreateBody(Varen::TMatrix44* a_pTransform, void* a_pOwner, TINT a_iMotionType,
	                                           TINT a_iQuality) override;
	Varen::TPhysicsObjectContainer* CreateTriggerBody(Varen::TMatrix44* a_pTransform, void* a_pOwner) override;
	void DestroyBody(Varen::TPhysicsObjectContainer* a_pBody) override;
	TBOOL IsBody(const Varen::TPhysicsObjectContainer* a_pBody) override { return a_pBody != nullptr && IndexOf(a_pBody) >= 0; }
	void AddBody(Varen::TPhysicsObjectContainer* a_pBody) override;
	void RemoveBody(Varen::TPhysicsObjectContainer* a_pBody) override;
	void SetMotionType(Varen::TPhysicsObjectContainer* a_pBody, TINT a_iMotionType) override;
	void SetCollisionLayer(Varen::TPhysicsObjectContainer* a_pBody, TUINT32 a_uiLayer) override;
	void SetCollisionTestFlags(Varen::TPhysicsObjectContainer* a_pBody, TUINT32 a_uiFlags) override;
	void SetCollisionGroup(Varen::TPhysicsObjectContainer* a_pBody, TINT a_iGroup) override;
	TUINT8 AllocateCollisionGroup() override { return ++m_uiLastGroup; }
	void SetResponder(Varen::TPhysicsObjectContainer* a_pBody, Varen::TPhysicsResponder* a_pResponder) override;
	void Sleep(Varen::TPhysicsObjectContainer* a_pBody) override;
	void UpdateBodyTransform(Varen::TPhysicsObjectContainer* a_pBody) override;
	void ZeroVelocities(Varen::TPhysicsObjectContainer* a_pBody) override;
	void DriveKeyframedBody(Varen::TPhysicsObjectContainer* a_pBody, const Varen::TMatrix44& a_rTarget,
	                        TFLOAT a_fTime) override;
	void GetLinearVelocity(const Varen::TPhysicsObjectContainer* a_pBody, Varen::TVector4& a_rvOut) override;
	void AddCustomMover(Varen::TPhysicsMotionBase* a_pMover) override;
	void RemoveCustomMover(Varen::TPhysicsMotionBase* a_pMover) override;

	Varen::TPhysicsConstraintContainer* CreateConstraint(Varen::TPhysicsObjectContainer* a_pFirst,
	                                                     Varen::TPhysicsObjectContainer* a_pSecond) override;
	void AddConstraint(Varen::TPhysicsConstraintContainer* a_pConstraint) override;
	void RemoveConstraint(Varen::TPhysicsConstraintContainer* a_pConstraint) override;
	void DestroyConstraint(Varen::TPhysicsConstraintContainer* a_pConstraint) override;

	TINT CollideRay(const Varen::TPhysicsRay& a_rRay, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                Varen::TPhysicsPhantomContainer* a_pHelper) override;
	TINT SweepShape(const Varen::TShapeBaseClass& a_rShape, const Varen::TMatrix44& a_rStart, const Varen::TVector4& a_rvTarget,
	                TUINT32 a_uiLayers, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                Varen::TPhysicsPhantomContainer* a_pHelper) override;
	TINT CollideShape(const Varen::TShapeBaseClass& a_rShape, const Varen::TMatrix44& a_rTransform, TUINT32 a_uiLayers,
	                  Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits, Varen::TPhysicsPhantomContainer* a_pHelper) override;
	void SetPhantomFilterInfo(Varen::TPhysicsPhantomContainer* a_pHelper, TUINT32 a_uiFilterInfo) override;
	void SetCollisionTestFlags(Varen::TPhysicsPhantomContainer* a_pHelper, TUINT32 a_uiFlags) override;
	TUINT32 GetCollisionTestFlags(const Varen::TPhysicsPhantomContainer* a_pHelper) override;
	Varen::TPhysicsPhantomContainer* CreateAABBPhantom() override;
	Varen::TPhysicsPhantomContainer* CreateShapePhantom(const Varen::TShapeBaseClass& a_rShape) override;
	void AddPhantom(Varen::TPhysicsPhantomContainer* a_pHelper, const Varen::TVector4& a_rvPosition) override;
	void RemovePhantom(Varen::TPhysicsPhantomContainer* a_pHelper) override;
	void DestroyPhantom(Varen::TPhysicsPhantomContainer* a_pHelper) override;
	void UpdateQueryHelperAABB(Varen::TPhysicsPhantomContainer* a_pHelper, const Varen::TVector4& a_rvCentre,
	                           const Varen::TVector4& a_rvHalfExtents) override;

	// The hits the next query answers with, nearest first (each query takes one list).
	void Prepare(const std::vector<Varen::TPhysicsContact>& a_rHits) { m_queHits.push_back(a_rHits); }
	// A hit on a body at a fraction of the query's path; mesh hits carry the triangle.
	static Varen::TPhysicsContact Hit(Varen::TPhysicsObjectContainer* a_pBody, TFLOAT a_fFraction,
	                                  const Varen::TVector4& a_rvNormal, const Varen::TVector4* a_pTriangle = nullptr,
	                                  TUINT32 a_uiSurface = 0);

	// The trace since the last call.
	Trace Take();
	// The number of the body in creation order, -1 for one it did not make.
	int IndexOf(const Varen::TPhysicsObjectContainer* a_pBody) const;
	Varen::TPhysicsObjectContainer* Body(int a_iIndex) const { return m_vecBodies[size_t(a_iIndex)]; }
	int NumBodies() const { return int(m_vecBodies.size()); }
	// Phantoms made and not destroyed.
	int NumPhantoms() const { return int(m_mapPhantomFilters.size()); }

	// The last box a helper was given.
	Varen::TVector4 m_vHelperCentre = Varen::TVector4(0, 0, 0, 1);
	Varen::TVector4 m_vHelperHalfExtents = Varen::TVector4(0, 0, 0, 0);

	std::vector<Query> m_vecQueries;
	std::vector<Varen::TPhysicsMotionBase*> m_vecMovers;
	TINT m_iStepsThisFrame = 0;
	TFLOAT m_fFrameStepTime = 1.0f / 60.0f;
	Varen::TVector4 m_vVelocity = Varen::TVector4(0, 0, 0, 1);
	Varen::TMatrix44 m_oLastDriveTarget = Varen::TMatrix44::IDENTITY;
	TFLOAT m_fLastDriveTime = 0.0f;

private:
	void Note(const std::string& a_strEvent) { m_vecTrace.push_back(a_strEvent); }
	std::string Name(const Varen::TPhysicsObjectContainer* a_pBody) const;
	TINT Answer(Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits);

	ACollisionPhysics* m_pPrevious;
	TINT m_iWorld = 0;
	TUINT8 m_uiLastGroup = 0;
	// Every body made, destroyed ones as null.
	std::vector<Varen::TPhysicsObjectContainer*> m_vecBodies;
	std::vector<Varen::TPhysicsConstraintContainer*> m_vecConstraints;
	// Each live phantom's filter word.
	std::map<const Varen::TPhysicsPhantomContainer*, TUINT32> m_mapPhantomFilters;
	std::deque<std::vector<Varen::TPhysicsContact>> m_queHits;
	Trace m_vecTrace;
};

// Something in the world a prepared hit can name: a terrain instance with its collision object
// and a body of the given shape type whose owner record is the instance. Allocated on the
// engine's heap, as records that hold 32-bit pointers need.
struct WorldThing
{
	explicit WorldThing(TUINT16 a_uiShapeType);
	~WorldThing();

	ACollisionObject m_oObject;
	TerrainTypes::Instance m_oInstance;
	ACollisionOwner m_oOwner;
	Varen::TMatrix44 m_oTransform;
	Varen::TPhysicsObjectContainer m_oBody;
};

// A model whose collision block and container the test gives it.
class BoundModel : public Varen::TModel
{
public:
	BoundModel(Varen::TVRB* a_pVRB, Varen::TModelCollision* a_pCollision)
	{
		m_pVRB = a_pVRB;
		SetCollision(a_pCollision);
	}
	~BoundModel() { m_pVRB = TNULL; }
};

// Containers loaded from record images by file name, closed when it goes.
class LoadedImages
{
public:
	~LoadedImages();
	// Loads the image; null when it does not load.
	Varen::TVRB* Load(const VarenFormats::RecordImage& a_rImage);

private:
	GameTest::ContainerFiles m_oFiles;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecContainers;
};

std::string Hex(TUINT32 a_uiValue);

} // namespace CollisionTest
