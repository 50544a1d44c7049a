/*
 * Gives entity tests a small world in which what happens to entities can be read back. Test
 * entities write updates, resets and state changes to one shared log, while FakeNeighbours keeps a
 * separate list of the calls made to it. EntityLevel ties the parts together: its members install
 * the files, neighbours and cameras first, then its constructor loads the entity data, starts the
 * entity system and may add the hash. Its destructor takes this down in an order that matters and
 * resets the static settings a test may have changed.
 */
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/EntityTestSupport.h"

#include <cmath>

#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Varen/THPTimer.h"
#include "game/Animation/AAnimationPoseFactory.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APickupData.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Render/ARenderer.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/MovementDataWriter.h"

namespace EntityTest {

TDEFINE_CLASS(ATestEntity, ABaseEntity);
TDEFINE_CLASS(ATestEntityChild, ATestEntity);
TDEFINE_CLASS(ATestPickup, ATestEntity);

using Varen::TVector4;

std::function<void(ATestEntity&, const AEntityLoader::EntityData&)> ATestEntity::s_fnReadParams;

namespace {

// Static storage lies below 4 GiB, where the cells' 32-bit list fields can point.
TerrainTypes::Cell s_aCells[FakeNeighbours::GRID * FakeNeighbours::GRID];
// The list at each index belongs to the cell at the same index; the FakeNeighbours constructor
// links them.
TerrainTypes::CellEntityList s_aCellLists[FakeNeighbours::GRID * FakeNeighbours::GRID];

} // namespace

std::vector<std::string>& CallLog()
{
	// One log serves the whole program, so entries would carry over between tests if EntityLevel
	// did not clear it at both ends of its life.
	static std::vector<std::string> s_vecLog;
	return s_vecLog;
}

ATestEntity::ATestEntity() {}

void ATestEntity::OnUpdate(TFLOAT a_fDeltaTime)
{
	ABaseEntity::OnUpdate(a_fDeltaTime);
	m_iUpdates++;
	CallLog().push_back("update " + m_strLabel);
	// The hook runs last, so it sees the raised count and its own log entries follow this update's
	// line.
	if (m_fnOnUpdate) m_fnOnUpdate(*this);
}

void ATestEntity::OnLODChanged(TUINT32 a_uiLODFlag)
{
	// Only the flag is kept; the base class is not called.
	m_vecLODChanges.push_back(a_uiLODFlag);
}

void ATestEntity::OnLevelLoaded()
{
	m_iLevelLoaded++;
	CallLog().push_back("level loaded " + m_strLabel);
	if (m_fnOnLevelLoaded) m_fnOnLevelLoaded(*this);
}

void ATestEntity::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	const TCHAR* szLabel;
	// szLabel has no value until GetString succeeds. A record without a Label leaves the entity's
	// present label alone.
	if (a_rData.GetString(szLabel, "Label")) m_strLabel = szLabel;
	// The hook is static and so serves every test entity; it runs after the label is set and can
	// use it.
	if (s_fnReadParams) s_fnReadParams(*this, a_rData);
}

void ATestEntity::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	m_vecMessages.push_back(a_pPacket->GetMessage());
}

void ATestEntity::OnReset(ABaseEntity* a_pCaller)
{
	ABaseEntity::OnReset(a_pCaller);
	m_iResets++;
	CallLog().push_back("reset " + m_strLabel);
}

void ATestEntity::OnExitState(TINT a_iState)
{
	// std::to_string writes six decimals, so leaving state 3 after half a second logs "exit 3 at
	// 0.500000".
	CallLog().push_back("exit " + std::to_string(a_iState) + " at " + std::to_string(GetStateTime()));
}

void ATestEntity::OnEnterState(TINT a_iState)
{
	CallLog().push_back("enter " + std::to_string(a_iState) + " at " + std::to_string(GetStateTime()));
}

ATestPickup::ATestPickup()
{
	SetFlags(GetFlags() | FLAG_Pickup);
}

FakeNeighbours::FakeNeighbours() : m_pPrevious(AEntityNeighbours::Install(this))
{
	for (TINT i = 0; i < GRID * GRID; i++) {
		// The cells are static and outlive each instance, so flags such as the loaded one from an
		// earlier test are wiped here. The wipe also clears the list pointer, which is why it is
		// set afterwards.
		s_aCells[i] = {};
		s_aCells[i].m_pUnk38 = &s_aCellLists[i];
	}
}

FakeNeighbours::~FakeNeighbours()
{
	for (TINT i = 0; i < GRID * GRID; i++) {
		// The lists are static too; emptying them keeps one test's entities from showing up in the
		// next.
		s_aCellLists[i].RemoveAll();
		s_aCells[i].m_pUnk38 = TNULL;
	}
	AEntityNeighbours::Install(m_pPrevious);
}

TerrainTypes::Cell* FakeNeighbours::Cell(TINT a_iIndex)
{
	// The index is not checked and must be 0 to 8.
	return &s_aCells[a_iIndex];
}

void FakeNeighbours::ActivateCells(const std::vector<TINT>& a_rCells)
{
	m_vecActive = a_rCells;
	// A second call replaces the active list, but cells loaded by an earlier call stay flagged
	// until a new FakeNeighbours resets them.
	for (TINT iCell : a_rCells) s_aCells[iCell].m_uiFlags |= TerrainTypes::CellRuntimeFlag_Loaded;
}

TVector4 FakeNeighbours::CellCentre(TINT a_iIndex)
{
	// The remainder gives the column along x and the quotient the row along z. Cell 5 is column 2,
	// row 1, so its centre is x = -225 + 2.5 * 150 = 150 and z = -225 + 1.5 * 150 = 0.
	return TVector4(ORIGIN + (TFLOAT(a_iIndex % GRID) + 0.5f) * CELL, 0.0f, ORIGIN + (TFLOAT(a_iIndex / GRID) + 0.5f) * CELL, 1.0f);
}

TerrainTypes::Cell* FakeNeighbours::GetCellFromPos(const TVector4& a_rvPosition)
{
	// floor sends x = -226 to column -1, where a plain cast would round it to 0 and place it
	// inside the grid. For x = 0, z = -100 the values are 1.5 and 0.83, giving column 1, row 0 and
	// so cell 1.
	TFLOAT fX = std::floor((a_rvPosition.x - ORIGIN) / CELL);
	TFLOAT fZ = std::floor((a_rvPosition.z - ORIGIN) / CELL);
	// The test is made on floats, before the casts, and in this negated form also turns away NaN.
	// The low edge belongs to the grid and the high edge does not: x = 225 gives column 3 and
	// null.
	if (!(fX >= 0 && fX < GRID && fZ >= 0 && fZ < GRID)) return TNULL;
	return &s_aCells[TINT(fX) + TINT(fZ) * GRID];
}

TINT32 FakeNeighbours::CreateEnemies(TINT32 a_iType, TINT32 a_iCount)
{
	Record("CreateEnemies " + std::to_string(a_iType) + " x" + std::to_string(a_iCount));
	return a_iCount;
}

void FakeNeighbours::AddCiviliansToPlace(TINT a_iCount)
{
	m_iCivilians += a_iCount;
	Record("AddCiviliansToPlace " + std::to_string(a_iCount));
}

void FakeNeighbours::CreateManager(MANAGER a_eManager)
{
	// The line also names the singletons that exist at this moment, so a test can check the start
	// order from text such as "create 2 poses factory".
	Record("create " + std::to_string(a_eManager) + (AAnimationPoseFactory::GetSingleton() ? " poses" : "") +
	       (AEntityFactory::GetSingleton() ? " factory" : "") + (APooledEntityManager::GetSingleton() ? " pools" : ""));
}

void FakeNeighbours::DestroyManager(MANAGER a_eManager)
{
	Record("destroy " + std::to_string(a_eManager) + (AAnimationPoseFactory::GetSingleton() ? " poses" : "") +
	       (AEntityFactory::GetSingleton() ? " factory" : "") +
	       (APooledEntityManager::GetSingleton() ? " pools" : "") + (AEntityHash::GetSingleton() ? " hash" : ""));
}

std::vector<std::string> FakeNeighbours::CallsStartingWith(const std::string& a_strPrefix) const
{
	std::vector<std::string> vecCalls;
	for (const std::string& rCall : m_vecCalls) {
		// A call shorter than the prefix does not match, and an empty prefix matches every call.
		if (rCall.compare(0, a_strPrefix.size(), a_strPrefix) == 0) vecCalls.push_back(rCall);
	}
	return vecCalls;
}

ViewportCameras::ViewportCameras()
{
	// No member holds the renderer; the other methods and the destructor reach it through its
	// singleton.
	ARenderer* pRenderer = new ARenderer;
	// A test on the device keeps its own engine renderer.
	if (Varen::TRender::GetSingleton() == TNULL) pRenderer->AdoptRender(new Varen::TRenderDX11());
	pRenderer->CreateViewports();
	SetInView(TTRUE);
}

ViewportCameras::~ViewportCameras()
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	pRenderer->DestroyRenderAssets();
	delete pRenderer;
}

void ViewportCameras::Set(TINT a_iViewport, const TVector4& a_rvPosition)
{
	// Starting from the identity gives the camera a position but no rotation.
	Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
	oMatrix.SetTranslation(a_rvPosition);
	m_aCameras[a_iViewport].SetTransform(oMatrix);
	// The viewport is given a pointer to a camera in this object, so the cameras must live as long
	// as the viewports use them.
	ARenderer::GetSingleton()->GetViewportManager()->ActivateViewport(a_iViewport, &m_aCameras[a_iViewport]);
}

void ViewportCameras::Remove(TINT a_iViewport)
{
	ARenderer::GetSingleton()->GetViewportManager()->SetCamera(a_iViewport, TNULL);
}

void ViewportCameras::SetInView(TBOOL a_bInView)
{
	// A plane with no normal keeps every point at the distance -d from it: 0 is inside, a huge
	// distance outside.
	const Varen::TPlane oPlane(0.0f, 0.0f, 0.0f, a_bInView ? 0.0f : -1.0e30f);
	const Varen::TPlane aPlanes[Varen::TRenderContext::NUM_PLANES] = {oPlane, oPlane, oPlane, oPlane, oPlane, oPlane};
	for (ACamera& rCamera : m_aCameras) rCamera.SetFrustumPlanes(aPlanes, ACamera::NUM_FRUSTUM_PLANES);
}

EntityLevel::EntityLevel(TBOOL a_bHash, const std::vector<std::string>& a_rMoreTypes,
                         const std::vector<std::string>& a_rGameTypes)
{
	VarenFormats::EntityDataBuilder oData;
	oData.m_vecTypes = {
		{TYPE_ENTITY, "atestentity", "test_model"},
		{TYPE_CHILD, "ATESTENTITYCHILD", ""},
		{TYPE_PICKUP, "ATestPickup", ""},
		{TYPE_NO_CLASS, "ANoSuchClass", ""},
		{"ACiv", "ATestEntity", ""},
		{"APropTriggerTimeBonus", "ATestEntity", ""},
		{"APickupLife", "ATestPickup", ""},
	};
	for (const std::string& rType : a_rMoreTypes) oData.m_vecTypes.push_back({rType, "ATestEntity", ""});
	// The type name doubles as the class name here, so the class must be registered under it.
	for (const std::string& rType : a_rGameTypes) oData.m_vecTypes.push_back({rType, rType, ""});
	oData.m_vecWordRecords = {{APickupData::SYMBOL, {APickupData::RECORD_VERSION, 7}}};
	VarenFormats::RecordImage oImage = oData.Build();
	// The movement data goes into the image that Build returned, so it has to be written before
	// the image is added to the files and loaded.
	VarenFormats::WriteMovementData(oImage, {80.0f, {8.0f, 1.0f, 8.0f, 1.0f}, {2.0f, 1.0f, 2.0f, 1.0f},
	                                         {40.0f, 0.0f, 40.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}});
	GameTest::AddEntityDataFiles(m_oFiles, oImage);
	AEntityData* pData = new AEntityData;
	pData->Load();

	StartEntitySystem();
	// The factory is there to fetch only once the entity system has started.
	m_pFactory = AEntityFactory::GetSingleton();
	if (a_bHash) {
		AEntityHash* pHash = new AEntityHash;
		// The hash reaches 300 units beyond the 450-unit cell grid on each side, so entities just
		// outside the cells still lie within its bounds.
		pHash->Init(m_pFactory, -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
	}
	// Clearing last keeps anything logged during start-up out of the test's view. Calls recorded
	// by m_oWorld are a separate list and stay.
	CallLog().clear();
	ATestEntity::s_fnReadParams = nullptr;
}

EntityLevel::~EntityLevel()
{
	// Pools go first, then the remaining entities, then the system, and the data they were made
	// from last. The pool manager may not exist, hence the test; m_oWorld outlives this body and
	// still answers throughout.
	if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->DestroyPools();
	m_pFactory->DestroyAllEntities();
	StopEntitySystem();
	AEntityData* pData = AEntityData::GetSingleton();
	pData->Unload();
	delete pData;
	// These settings are static and would otherwise reach the next test.
	AEntityFactory::SetLODDistances(AEntityFactory::LOD_BASE_DISTANCE, AEntityFactory::LOD_BASE_DISTANCE);
	AEntityHash::SetQueryStamp(1);
	Varen::THPTimer::SetCounterSource(nullptr, nullptr);
	ATestEntity::s_fnReadParams = nullptr;
	CallLog().clear();
}

ATestEntity* EntityLevel::Create(const TCHAR* a_szType)
{
	// The cast is unchecked, so the type's class must derive from ATestEntity. Types passed as
	// a_rGameTypes may not, and are then to be made through m_pFactory.
	return static_cast<ATestEntity*>(m_pFactory->CreateEntity(a_szType));
}

ATestEntity* EntityLevel::CreateAt(const TVector4& a_rvPosition, const TCHAR* a_szType)
{
	ATestEntity* pEntity = Create(a_szType);
	// A null from the factory is passed on to the caller instead of being positioned.
	if (pEntity != TNULL) pEntity->SetPosition(a_rvPosition);
	return pEntity;
}

} // namespace EntityTest
