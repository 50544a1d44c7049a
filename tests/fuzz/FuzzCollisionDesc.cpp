// libFuzzer target: collision records through the container reader into bodies, against a
// physics stand-in that makes bodies and constraints without a kit. An input is one container;
// what it holds under these symbols is built as the game builds it:
// "Collision" (a model's collision block), "Description0".."Description7" (terrain collision
// descriptions, for a terrain instance of the flags word under "Flags"), "ConstraintDescription0"
// .."ConstraintDescription3", and "EntityDescription" with "Physics" (an entity type's physics
// description and a placed entity's collision parameter).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Physics/TPhysicsConstraintContainer.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TModel.h"
#include "game/Collision/ACollisionData.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

constexpr TINT NUM_DESCRIPTIONS = 8;
constexpr TINT NUM_CONSTRAINTS = 4;

// Bodies live below 4 GiB, as the descriptions' run-time body words hold them in 32 bits.
class FuzzPhysics : public ACollisionPhysics
{
public:
	~FuzzPhysics() override
	{
		// Frees the bodies nobody destroyed. Constraints are not tracked here, so each needs its
		// own DestroyConstraint call.
		for (TPhysicsObjectContainer* pBody : m_vecBodies) Free(pBody);
	}

	TPhysicsObjectContainer* CreateBody(TMatrix44* a_pTransform, void* a_pOwner, TINT a_iMotionType, TINT) override
	{
		// Memory comes from the arena rather than from new, which is why the object is built in
		// place and Free has to undo both steps. An exhausted arena gives a null body, which
		// callers must expect.
		void* pMemory = VarenTest::ArenaAllocate(0, sizeof(TPhysicsObjectContainer), 16, 0, nullptr);
		if (pMemory == nullptr) return TNULL;
		TPhysicsObjectContainer* pBody = new (pMemory) TPhysicsObjectContainer();
		// Only the pointer is kept, and UpdateBodyTransform reads through it later, so the matrix
		// must stay alive as long as the body is updated.
		pBody->m_pTransform = a_pTransform;
		pBody->m_pUserData = a_pOwner;
		pBody->m_uiMotionType = TUINT16(a_iMotionType);
		m_vecBodies.push_back(pBody);
		return pBody;
	}
	TPhysicsObjectContainer* CreateTriggerBody(TMatrix44* a_pTransform, void* a_pOwner) override
	{
		TPhysicsObjectContainer* pBody = CreateBody(a_pTransform, a_pOwner, 0, 1);
		if (pBody != TNULL) pBody->m_flags |= TPhysicsObjectContainer::PMF_TRIGGER;
		return pBody;
	}
	void DestroyBody(TPhysicsObjectContainer* a_pBody) override
	{
		for (size_t i = 0; i < m_vecBodies.size(); i++) {
			// A pointer that is not in the list is ignored, so destroying a body twice does not
			// free it twice. The loop returns right after the erase because the later entries have
			// moved down.
			if (m_vecBodies[i] != a_pBody) continue;
			Free(a_pBody);
			m_vecBodies.erase(m_vecBodies.begin() + long(i));
			return;
		}
	}
	TBOOL IsBody(const TPhysicsObjectContainer* a_pBody) override
	{
		// Compares addresses without reading through a_pBody, so a stale or made-up pointer can be
		// asked about too.
		for (TPhysicsObjectContainer* pBody : m_vecBodies)
			if (pBody == a_pBody) return TTRUE;
		return TFALSE;
	}
	void AddBody(TPhysicsObjectContainer* a_pBody) override { a_pBody->m_flags |= TPhysicsObjectContainer::PMF_IN_SIMULATION; }
	void RemoveBody(TPhysicsObjectContainer* a_pBody) override
	{
		a_pBody->m_flags &= TUINT16(~TPhysicsObjectContainer::PMF_IN_SIMULATION);
	}
	void SetMotionType(TPhysicsObjectContainer* a_pBody, TINT a_iMotionType) override { a_pBody->m_uiMotionType = TUINT16(a_iMotionType); }
	void SetCollisionLayer(TPhysicsObjectContainer* a_pBody, TUINT32 a_uiLayer) override
	{
		// The filter word holds three fields: layer in bits 0 to 11, test flags in bits 12 to 23
		// and group in bits 24 to 31. Each setter clears and writes just its own field, so their
		// order does not matter. Layer 5, test flags 3 and group 1 give 0x01003005.
		a_pBody->m_uiCollisionFilter = (a_pBody->m_uiCollisionFilter & ~0xFFFu) | (a_uiLayer & 0xFFFu);
	}
	void SetCollisionTestFlags(TPhysicsObjectContainer* a_pBody, TUINT32 a_uiFlags) override
	{
		a_pBody->m_uiCollisionFilter = (a_pBody->m_uiCollisionFilter & ~0xFFF000u) | ((a_uiFlags & 0xFFFu) << 12);
	}
	void SetCollisionGroup(TPhysicsObjectContainer* a_pBody, TINT a_iGroup) override
	{
		// The shift keeps the low 8 bits of the group: 257 is stored as 1, and -1 as 0xFF.
		a_pBody->m_uiCollisionFilter = (a_pBody->m_uiCollisionFilter & 0xFFFFFFu) | (TUINT32(a_iGroup) << 24);
	}
	// Every caller gets the same group, so bodies cannot be told apart by it here.
	TUINT8 AllocateCollisionGroup() override { return 1; }
	void SetResponder(TPhysicsObjectContainer* a_pBody, TPhysicsResponder* a_pResponder) override
	{
		a_pBody->m_pResponder = a_pResponder;
	}
	void Sleep(TPhysicsObjectContainer*) override {}
	void UpdateBodyTransform(TPhysicsObjectContainer* a_pBody) override { Touch(*a_pBody->m_pTransform); }
	void ZeroVelocities(TPhysicsObjectContainer*) override {}
	void DriveKeyframedBody(TPhysicsObjectContainer*, const TMatrix44& a_rTarget, TFLOAT) override { Touch(a_rTarget); }
	void AddCustomMover(TPhysicsMotionBase*) override {}
	void RemoveCustomMover(TPhysicsMotionBase*) override {}
	TPhysicsConstraintContainer* CreateConstraint(TPhysicsObjectContainer* a_pFirst, TPhysicsObjectContainer* a_pSecond) override
	{
		return new TPhysicsConstraintContainer(a_pFirst, a_pSecond, 0, TFALSE, 1);
	}
	void AddConstraint(TPhysicsConstraintContainer*) override {}
	void RemoveConstraint(TPhysicsConstraintContainer*) override {}
	void DestroyConstraint(TPhysicsConstraintContainer* a_pConstraint) override { delete a_pConstraint; }

private:
	// The destructor call is needed because the arena only takes back the memory and knows nothing
	// of the object in it.
	static void Free(TPhysicsObjectContainer* a_pBody)
	{
		a_pBody->~TPhysicsObjectContainer();
		VarenTest::ArenaFree(0, a_pBody, 0, 0, nullptr);
	}
	static void Touch(const TMatrix44& a_rMatrix)
	{
		TFLOAT fSum = 0.0f;
		for (TINT i = 0; i < 4; i++) fSum += a_rMatrix.AsBasisVector4(i).x;
		// Storing the sum in a volatile keeps the compiler from dropping the matrix reads, which
		// are the whole point of the call.
		s_fSink = fSum;
	}

	static inline volatile TFLOAT s_fSink;
	std::vector<TPhysicsObjectContainer*> m_vecBodies;
};

// A model bound to the input's collision block, as a model's load binds it.
class FuzzModel : public TModel
{
public:
	FuzzModel(TVRB* a_pVRB, TModelCollision* a_pCollision)
	{
		m_pVRB = a_pVRB;
		SetCollision(a_pCollision);
	}
	// The container is borrowed from the caller, so the pointer is cleared before the base
	// destructor runs and can find it.
	~FuzzModel() { m_pVRB = TNULL; }
};

TMatrix44 Placement(TFLOAT a_fX)
{
	TMatrix44 mOut = TMatrix44::IDENTITY;
	mOut.RotateY(0.3f);
	mOut.SetTranslation(TVector4(a_fX, -2.0f, 1.0f, 1.0f));
	return mOut;
}

// Takes an instance through placing, adding, updating and partial removal. Only world mesh bodies
// are taken out again; other kinds are still in the simulation when the instance is destroyed, so
// teardown from that state is covered too.
void Exercise(ACollisionInstance2& a_rInstance, TFLOAT a_fX)
{
	a_rInstance.UpdateTransform(Placement(a_fX));
	a_rInstance.AddToSimulation(ACollisionInstance2::BODYKIND_All);
	a_rInstance.UpdateBodies();
	a_rInstance.RemoveFromSimulation(ACollisionInstance2::BODYKIND_WorldMesh);
	for (TINT i = 0; i < a_rInstance.GetNumBodies(); i++) a_rInstance.GetBodyKind(a_rInstance.GetBodyInfo(i));
}

void BuildModels(TModel& a_rModel, TerrainTypes::Instance& a_rTerrain)
{
	const TINT32 aiTypes[] = {TShapeBaseClass::SHAPE_CAPSULE, TShapeBaseClass::SHAPE_CYLINDER, TShapeBaseClass::SHAPE_SPHERE, 9};
	// A fresh instance for each setting, destroyed at the end of the pass, so the second build
	// starts with nothing left from the first.
	for (TBOOL bUseShapes : {TFALSE, TTRUE}) {
		ACollisionInstance2 oInstance;
		oInstance.SetOwner(TNULL, &a_rTerrain);
		oInstance.Create(&a_rModel, {ACollisionOwnerKind::TerrainInstance, &a_rTerrain}, bUseShapes, 4, aiTypes);
		Exercise(oInstance, 1.0f);
	}
}

void BuildDescriptions(TVRB& a_rVRB, TModel* a_pModel, TerrainTypes::Instance& a_rTerrain)
{
	// The instances stay alive until the function ends, because constraints built further down may
	// join their bodies. Holding them by pointer keeps their addresses fixed while the vector
	// grows.
	std::vector<std::unique_ptr<ACollisionInstance2>> vecBodies;
	for (TINT i = 0; i < NUM_DESCRIPTIONS; i++) {
		void* pSymbol = a_rVRB.GetSymbol(("Description" + std::to_string(i)).c_str());
		// A missing number is skipped rather than ending the loop, so an input may hold
		// Description5 alone.
		if (pSymbol == TNULL) continue;
		vecBodies.push_back(std::make_unique<ACollisionInstance2>());
		ACollisionInstance2& rInstance = *vecBodies.back();
		// Even numbers get the terrain instance as owner and odd ones none, so both cases are
		// built. The owner record passed to CreateFromCollisionData names the terrain either way.
		rInstance.SetOwner(TNULL, i % 2 == 0 ? &a_rTerrain : TNULL);
		rInstance.CreateFromCollisionData(a_pModel, {ACollisionOwnerKind::TerrainInstance, &a_rTerrain},
		                                  static_cast<ACollisionDescription*>(pSymbol), &a_rVRB);
		Exercise(rInstance, TFLOAT(i));
	}
	std::vector<std::unique_ptr<ACollisionInstance2>> vecConstraints;
	for (TINT i = 0; i < NUM_CONSTRAINTS; i++) {
		void* pSymbol = a_rVRB.GetSymbol(("ConstraintDescription" + std::to_string(i)).c_str());
		if (pSymbol == TNULL) continue;
		vecConstraints.push_back(std::make_unique<ACollisionInstance2>());
		vecConstraints.back()->CreateConstraint(static_cast<ACollisionDescription*>(pSymbol), Placement(2.0f), &a_rVRB);
		vecConstraints.back()->AddToSimulation(ACollisionInstance2::BODYKIND_All);
	}
	// The constraints go before the bodies they join.
	vecConstraints.clear();
}

void BuildEntityBody(TVRB& a_rVRB)
{
	void* pDescription = a_rVRB.GetSymbol("EntityDescription");
	void* pPayload = a_rVRB.GetSymbol("Physics");
	if (pDescription == TNULL || pPayload == TNULL) return;
	// The payload is checked as the entity loader checks a placed entity's parameters.
	AEntityParam oParam;
	oParam.m_szName = TNULL;
	oParam.m_iDataType = AEntityParam::TYPE_PHYSICS;
	oParam.m_pData = pPayload;
	// Must come before the payload is cast and dereferenced below, as its bytes come straight from
	// the input.
	if (!oParam.IsContainedIn(a_rVRB)) return;
	ABaseEntity oEntity;
	for (TBOOL bTrigger : {TFALSE, TTRUE}) {
		AEntityPhysicsData* pData = AEntityPhysicsData::CreateFromData(
		    &oEntity, static_cast<const AEntityPhysicsData::Description*>(pDescription), &a_rVRB,
		    *static_cast<const AEntityParam::Physics*>(pPayload), bTrigger);
		if (pData == TNULL) continue;
		// The mover is attached before the body joins the simulation, and both are used before
		// Destroy ends the pass. oEntity is declared outside the loop, so it outlives the data
		// that points to it.
		pData->m_pPhysicsMover = new AEntityPhysicsMover(&oEntity, pData);
		ACollisionPhysics::Get().AddBody(pData->m_pBody);
		pData->m_pPhysicsMover->Update(1.0f / 60.0f, TNULL);
		pData->m_pPhysicsMover->SetBodyTransform(Placement(3.0f));
		AEntityPhysicsData::Destroy(pData);
	}
}

void Build(TVRB& a_rVRB)
{
	FuzzPhysics oPhysics;
	// Has to precede any building, since the game code reaches the physics through
	// ACollisionPhysics::Get. The previous one is put back at the end, before oPhysics goes out of
	// scope.
	ACollisionPhysics* pPrevious = ACollisionPhysics::Install(&oPhysics);
	TModelCollision* pCollision = static_cast<TModelCollision*>(a_rVRB.GetSymbol("Collision"));
	// A collision block that fails the check is treated as absent: the model is still built, but
	// without collision, and the descriptions below get no model.
	if (pCollision != TNULL && !TModel::IsSoundCollision(&a_rVRB, pCollision)) pCollision = TNULL;
	FuzzModel oModel(&a_rVRB, pCollision);

	TerrainTypes::Instance oTerrain;
	// Starts every field at zero, so that the input's flags word is the one thing that varies in
	// the terrain instance.
	std::memset(static_cast<void*>(&oTerrain), 0, sizeof(oTerrain));
	const TUINT32* puiFlags = static_cast<const TUINT32*>(a_rVRB.GetSymbol("Flags"));
	// The symbol could point too near the end of its data, so all four bytes are checked before
	// the read. Without a usable word the flags stay 0.
	if (puiFlags != TNULL && TVRBSpan::IsRecord(&a_rVRB, puiFlags, sizeof(TUINT32))) oTerrain.m_uiFlags = *puiFlags;

	BuildModels(oModel, oTerrain);
	BuildDescriptions(a_rVRB, pCollision != TNULL ? &oModel : TNULL, oTerrain);
	BuildEntityBody(a_rVRB);
	ACollisionPhysics::Install(pPrevious);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TVRB oVRB;
	// A container the reader refuses is a normal outcome, not a failure. oVRB lives in this
	// function because everything Build makes may point into it.
	if (VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize)) Build(oVRB);
	return 0;
}
