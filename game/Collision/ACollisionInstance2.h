#pragma once
// The physics bodies of one drawn model instance: a building, landmark, tree or other terrain
// instance, a terrain cell's static geometry, or an entity's model. Built from the model's
// collision models or from a terrain instance's collision description, each body gets its
// surface, layer, test mask, friction and restitution, and points at its owner record {kind,
// owner}, which the queries turn back into the owner's collision object. The instance keeps the
// bodies on the model's transform, puts them into and out of the physics world, and holds at
// most one constraint and one contact responder.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Varen/T2DList.h"
#include "game/Collision/ACollisionKinds.h"

namespace Varen {
class TModel;
class TModelInstance;
class TPhysicsConstraintContainer;
class TPhysicsMeshContainer;
struct TPhysicsMeshMaterial;
class TPhysicsObjectContainer;
class TVRB;
} // namespace Varen

namespace TerrainTypes {
struct Instance;
}

struct ACollisionConstraintDesc;
struct ACollisionDescription;
struct ACollisionModel;
class ACollisionInstanceMover;
class ACollisionInstanceResponder;

class ACollisionInstance2 : public Varen::T2DList<ACollisionInstance2>::Node
{
public:
	static constexpr TINT MAX_BODIES = 32;

	enum FLAGS : TUINT32
	{
		FLAG_Responder = 0x01,
		FLAG_Static = 0x02,
		FLAG_Keyframed = 0x04,
		FLAG_Dynamic = 0x08,
		// Knocked away for good: stays out of the world until the flag is cleared.
		FLAG_Removed = 0x10,
	};

	// Body kinds that AddToSimulation and RemoveFromSimulation select by.
	enum BODYKIND : TUINT32
	{
		BODYKIND_Other = 32,
		BODYKIND_WorldMesh = 64,
		BODYKIND_All = 96,
	};

	// Terrain instance flags the bodies are built by.
	enum TERRAINFLAGS : TUINT32
	{
		TERRAIN_Animated = 0x20,
		// Static geometry keeps layer 0x010.
		TERRAIN_StaticLayer = 0x80,
		// Collision that moves with the instance rather than with bones.
		TERRAIN_Moving = 0x10000,
		// Collision built as an entity's: render models kept, no world layer 0x400.
		TERRAIN_AsEntity = 0x20000,
	};

	struct BodyInfo
	{
		// The body's transform; the body reads it whenever it is pushed to the world.
		Varen::TMatrix44 m_oWorld;
		// Offset from the model instance; identity unless a description gives one.
		Varen::TMatrix44 m_oLocal;
		Varen::TPhysicsObjectContainer* m_pBody;
		// The mesh built for the body, null for primitive shapes.
		Varen::TPhysicsMeshContainer* m_pMesh;
		// The body's user data points here.
		ACollisionOwner m_oOwner;
		ACollisionInstanceMover* m_pInstanceMover;
		// The collision model the body was built from, -1 for none. Models dropped before it
		// leave the body records' indices behind the models' (so it is kept here).
		TINT m_iModel;
	};

	// A primitive made from a collision model's box: its engine shape type, its placement in the
	// body and its parameters (box: half extents; sphere: x the radius; capsule and cylinder: x
	// the height, y the radius).
	struct PrimitiveShape
	{
		Varen::TShapeBaseClass::ShapeType m_eType;
		Varen::TMatrix44 m_oPlacement;
		Varen::TVector4 m_vParams;
	};

	// Capsules and cylinders lie along the box's largest axis, as thick as its middle one.
	static PrimitiveShape BuildPrimitiveShape(TINT32 a_iShapeType, const ACollisionModel& a_rModel);

	ACollisionInstance2();
	// Destroys the constraint, the bodies and their meshes, and the responder.
	~ACollisionInstance2();

	ACollisionInstance2(const ACollisionInstance2&) = delete;
	ACollisionInstance2& operator=(const ACollisionInstance2&) = delete;

	// The engine instance the bodies follow and the owning terrain instance (null for entities
	// and cells).
	void SetOwner(Varen::TModelInstance* a_pModelInstance, TerrainTypes::Instance* a_pTerrainInstance);

	// One body per collision model of a_pModel (at most MAX_BODIES). With a_bUseShapes, or from
	// the first keyframed body on, primitive shapes of the models' boxes replace the meshes;
	// a_piShapeTypes gives their engine shape types in body order (boxes past the list).
	void Create(const Varen::TModel* a_pModel, const ACollisionOwner& a_rOwner, TBOOL a_bUseShapes,
	            TINT32 a_iShapeTypeCount, const TINT32* a_piShapeTypes);
	// From a terrain collision description that lies in a_pVRB (null: the container being
	// initialised): the model's meshes when the description's one shape is a mesh, else one
	// body of the description's shapes. A refused description builds nothing.
	void CreateFromCollisionData(const Varen::TModel* a_pModel, const ACollisionOwner& a_rOwner,
	                             ACollisionDescription* a_pDescription, const Varen::TVRB* a_pVRB);
	// The first constraint of a constraint description between two bodies built before and still
	// held by the physics manager.
	void CreateConstraint(const ACollisionDescription* a_pDescription, const Varen::TMatrix44& a_rWorld,
	                      const Varen::TVRB* a_pVRB);

	// Every body that follows the instance moves to its local transform followed by a_rWorld,
	// without scale.
	void UpdateTransform(const Varen::TMatrix44& a_rWorld);
	// Pushes every body's matrix to the world.
	void UpdateBodies();
	// Bodies whose kind is in the mask (BODYKIND_*); a removed instance adds nothing.
	void AddToSimulation(TUINT32 a_uiKindMask);
	void RemoveFromSimulation(TUINT32 a_uiKindMask);
	void Sleep();
	void CreateKeyframeMovers();

	TINT GetNumBodies() const { return m_iNumPhysicsObjects; }
	BodyInfo& GetBodyInfo(TINT a_iIndex);
	TUINT32 GetBodyKind(const BodyInfo& a_rInfo) const;
	TUINT32 GetFlags() const { return m_uiFlags; }
	// The mover that removes the instance for good sets FLAG_Removed; the level restart clears it.
	void AddFlags(TUINT32 a_uiFlags) { m_uiFlags |= a_uiFlags; }
	void ClearFlags(TUINT32 a_uiFlags) { m_uiFlags &= ~a_uiFlags; }
	Varen::TPhysicsConstraintContainer* GetConstraint() const { return m_pConstraint; }
	ACollisionInstanceResponder* GetResponder() const { return m_pResponder; }
	Varen::TModelInstance* GetModelInstance() const { return m_pModelInstance; }
	TerrainTypes::Instance* GetTerrainInstance() const { return m_pTerrainInstance; }

private:
	void AllocateBodies(TINT a_iCount);
	TBOOL HasTerrainFlags(TUINT32 a_uiFlags) const;
	TBOOL IsTerrainWithout(TUINT32 a_uiFlags) const;
	// The model's collision model, or null when it is refused (one Error line).
	const ACollisionModel* SoundModel(TINT a_iIndex, TBOOL a_bMesh) const;
	void CreateMeshFromCollisionData(const ACollisionOwner& a_rOwner, ACollisionDescription* a_pDescription);
	void CreateShapesFromCollisionData(const ACollisionOwner& a_rOwner, ACollisionDescription* a_pDescription);
	Varen::TPhysicsObjectContainer* CreateBodyFromCollisionData(const ACollisionDescription* a_pDescription,
	                                                             BodyInfo& a_rInfo, TBOOL a_bKeyframed);
	static void AddPrimitiveShape(Varen::TPhysicsObjectContainer* a_pBody, const PrimitiveShape& a_rShape);
	// The mesh of a collision model, or null when the model or its mesh data is refused (one
	// Error line).
	Varen::TPhysicsMeshContainer* BuildMesh(TINT a_iIndex) const;
	// Each mesh material's filter word, surface and contact; the body's words are their union.
	void SetMeshMaterialClasses(BodyInfo& a_rInfo, const ACollisionModel& a_rModel, TBOOL a_bOnlyModel);
	static void SetMeshEntryClass(Varen::TPhysicsMeshMaterial& a_rEntry, TUINT32 a_uiLayer, TUINT32 a_uiTestMask,
	                              TUINT32 a_uiSurface);
	void SetBodyClass(Varen::TPhysicsObjectContainer* a_pBody, TUINT32 a_uiLayer, TUINT32 a_uiTestMask,
	                  TUINT32 a_uiSurface);
	TUINT32 WithoutDynamicLayerRule(TUINT32 a_uiLayer) const;
	void SetupMotor(const ACollisionConstraintDesc& a_rConstraint);
	void SleepBody(Varen::TPhysicsObjectContainer* a_pBody);
	// A new mover of the body, registered; a body has one at most.
	ACollisionInstanceMover* AttachMover(BodyInfo& a_rInfo, TINT a_iModel);

	Varen::TModelInstance* m_pModelInstance;
	TerrainTypes::Instance* m_pTerrainInstance;
	const Varen::TModel* m_pModel;
	const Varen::TVRB* m_pModelVRB;
	TINT m_iNumPhysicsObjects;
	BodyInfo* m_pBodies;
	TINT m_iNumAllocated;
	TUINT32 m_uiFlags;
	Varen::TPhysicsConstraintContainer* m_pConstraint;
	ACollisionInstanceResponder* m_pResponder;
	// The description built from, whose run-time body word goes back to 0 with the body.
	ACollisionDescription* m_pDescription;
};
