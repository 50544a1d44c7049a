// Every level of the sample data's level table, as makesampledata writes it: each point a hero
// starts at or comes back to has ground under it. The level's collision is built as the game
// builds it (the cells' world models and the instances' models or collision descriptions, through
// ACollisionInstance2) into a physics world, and a ray is cast down from each point.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"
#include "engine/Render/TModel.h"
#include "game/App/ALevelInformation.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APointDataFunction.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/engine/File/FileManagerFixture.h"

#ifdef VAREN_SANITIZE
#include "tests/engine/File/LowArena.h"
#endif

namespace {

namespace fs = std::filesystem;
using Varen::TVector4;

// How far below a point the ground may lie: the distance the level's start check allows.
constexpr TFLOAT LEVEL_GROUND_ABOVE = ALoadLevelState::START_GROUND_ABOVE;
constexpr TFLOAT LEVEL_GROUND_BELOW = ALoadLevelState::START_GROUND_BELOW;

// The point types a hero stands at: the players' starts and respawn points.
struct LevelGroundPointKind
{
	TINT m_iType;
	const char* m_szName;
};
constexpr LevelGroundPointKind s_aLevelGroundPointKinds[] = {
    {APointDataFunction::POINT_PLAYER_1_START, "player 1 start"},
    {APointDataFunction::POINT_PLAYER_1_START + 1, "player 2 start"},
    {APointDataFunction::POINT_PLAYER_1_START + 2, "player 3 start"},
    {APointDataFunction::POINT_PLAYER_1_START + 3, "player 4 start"},
    {APointDataFunction::POINT_PLAYER_1_RESPAWN, "player 1 respawn point"},
    {APointDataFunction::POINT_PLAYER_2_RESPAWN, "player 2 respawn point"},
    {APointDataFunction::POINT_PLAYER_3_RESPAWN, "player 3 respawn point"},
    {APointDataFunction::POINT_PLAYER_4_RESPAWN, "player 4 respawn point"},
    {APointDataFunction::POINT_ANY_RESPAWN, "respawn point"},
};

std::string LevelGroundLower(std::string a_strText)
{
	for (char& c : a_strText) c = char(std::tolower(static_cast<unsigned char>(c)));
	return a_strText;
}

// The path below a_rRoot whose components match a_strRelative's in any case (the game's files
// are named without regard to case); empty when there is none.
fs::path LevelGroundFind(const fs::path& a_rRoot, const std::string& a_strRelative)
{
	fs::path oAt = a_rRoot;
	for (const fs::path& rPart : fs::path(a_strRelative)) {
		const std::string strWanted = LevelGroundLower(rPart.string());
		fs::path oFound;
		std::error_code oError;
		for (const fs::directory_entry& rEntry : fs::directory_iterator(oAt, oError))
			if (LevelGroundLower(rEntry.path().filename().string()) == strWanted) oFound = rEntry.path();
		if (oFound.empty()) return {};
		oAt = oFound;
	}
	return oAt;
}

// The model name without its extension, in lower case.
std::string LevelGroundModelKey(const char* a_szName)
{
	std::string strName = LevelGroundLower(a_szName != nullptr ? a_szName : "");
	const size_t uiDot = strName.find('.');
	return uiDot == std::string::npos ? strName : strName.substr(0, uiDot);
}

// A model that only carries a record's collision block, bound to the record's container, as the
// model loaders bind it.
class LevelGroundModel : public Varen::TModel
{
public:
	LevelGroundModel(Varen::TVRB* a_pVRB, Varen::TModelCollision* a_pCollision)
	{
		m_pVRB = a_pVRB;
		m_bOwnsVRB = TFALSE;
		SetCollision(a_pCollision);
	}
	~LevelGroundModel() { m_pVRB = TNULL; }
};

// One level's containers, models and collision in a physics world of the level's bounds.
class LevelGround
{
public:
	LevelGround() : m_pPhysics(new Varen::TPhysicsManager()) {}
	~LevelGround()
	{
		for (std::unique_ptr<ACollisionInstance2>& rCollision : m_vecCollision) {
			rCollision->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
			rCollision.reset();
		}
		m_mapModels.clear();
		if (m_pPhysics->IsInitialised()) m_pPhysics->Destroy();
		delete m_pPhysics;
		for (std::unique_ptr<Varen::TVRB>& rVRB : m_vecFiles) rVRB->Close();
	}

	// Null when the file is missing or does not load.
	Varen::TVRB* Open(const fs::path& a_rPath)
	{
		if (a_rPath.empty() || !fs::is_regular_file(a_rPath)) return nullptr;
		auto pVRB = std::make_unique<Varen::TVRB>();
#ifdef VAREN_SANITIZE
		pVRB->SetMemoryFunctions(&VarenTest::ArenaAllocate, &VarenTest::ArenaFree, nullptr);
#endif
		if (pVRB->Load(("abs:" + a_rPath.string()).c_str(), 0) != Varen::TVRB::ERROR_OK) return nullptr;
		m_vecFiles.push_back(std::move(pVRB));
		return m_vecFiles.back().get();
	}

	// The models of a container, by name: its "tmod" and "twld" records with a collision block.
	void AddModels(Varen::TVRB* a_pVRB)
	{
		for (TINT i = 0; i < a_pVRB->GetNumSymbols(); i++) {
			const std::string strSymbol = a_pVRB->GetSymbolNameByIndex(i) != TNULL ? a_pVRB->GetSymbolNameByIndex(i) : "";
			void* pRecord = a_pVRB->GetSymbolAddress(a_pVRB->GetSymbolByIndex(i));
			const char* szName = nullptr;
			Varen::TModelCollision* pCollision = nullptr;
			if (pRecord == nullptr) continue;
			if (strSymbol.compare(0, 4, "tmod") == 0) {
				auto* pHeader = static_cast<Varen::TModelHeader*>(pRecord);
				szName = pHeader->m_szName.Get();
				pCollision = pHeader->m_pCollision.Get();
			} else if (strSymbol.compare(0, 4, "twld") == 0) {
				auto* pWorld = static_cast<Varen::TWorldModelRecord*>(pRecord);
				szName = pWorld->m_szName.Get();
				pCollision = static_cast<Varen::TModelCollision*>(pWorld->m_pCollision.Get());
			}
			if (pCollision == nullptr || !Varen::TModel::IsSoundCollision(a_pVRB, pCollision)) continue;
			m_mapModels[LevelGroundModelKey(szName)] = std::make_unique<LevelGroundModel>(a_pVRB, pCollision);
		}
	}

	// The physics world the level gets, with its bounds from the terrain's grid.
	void CreateWorld(const char* a_szLevel, const TerrainTypes::Header* a_pHeader)
	{
		Varen::TPhysicsManager::InitData oData;
		ALoadLevelState::GetPhysicsInitData(a_szLevel, oData);
		const TerrainTypes::CellGrid* pGrid = a_pHeader != nullptr && a_pHeader->regionCount > 0
		                                          ? a_pHeader->regions.Get()[0].grid.Get()
		                                          : nullptr;
		if (pGrid != nullptr) {
			ALoadLevelState::GetPhysicsWorldBounds(a_szLevel, pGrid->originX, pGrid->originZ, pGrid->width, pGrid->height,
			                                       oData.m_vWorldMin, oData.m_vWorldMax);
		}
		m_pPhysics->Create(&oData);
	}

	// The bodies of a model, placed by a column-major 4 x 4 transform.
	void Build(const std::string& a_strModel, const TFLOAT* a_pTransform, const ACollisionOwner& a_rOwner,
	           TerrainTypes::Instance* a_pInstance, const void* a_pDescription, Varen::TVRB* a_pTerrain)
	{
		const auto it = m_mapModels.find(a_strModel);
		const Varen::TModel* pModel = it != m_mapModels.end() ? it->second.get() : nullptr;
		if (pModel == nullptr && a_pDescription == nullptr) return;
		auto pCollision = std::make_unique<ACollisionInstance2>();
		pCollision->SetOwner(TNULL, a_pInstance);
		if (a_pDescription != nullptr)
			pCollision->CreateFromCollisionData(pModel, a_rOwner,
			                                    static_cast<ACollisionDescription*>(const_cast<void*>(a_pDescription)),
			                                    a_pTerrain);
		else
			pCollision->Create(pModel, a_rOwner, TFALSE, 0, TNULL);
		Varen::TMatrix44 oTransform;
		std::memcpy(&oTransform, a_pTransform, sizeof(oTransform));
		pCollision->UpdateTransform(oTransform);
		pCollision->AddToSimulation(ACollisionInstance2::BODYKIND_All);
		m_vecCollision.push_back(std::move(pCollision));
	}

	std::vector<std::unique_ptr<Varen::TVRB>> m_vecFiles;
	std::map<std::string, std::unique_ptr<LevelGroundModel>> m_mapModels;
	std::vector<std::unique_ptr<ACollisionInstance2>> m_vecCollision;
	Varen::TPhysicsManager* m_pPhysics;
};

// The sample data set as the built makesampledata writes it, in the test's own folder.
class LevelGroundTest : public VarenTest::FileManagerFixture
{
protected:
	void SetUp() override
	{
		VarenTest::FileManagerFixture::SetUp();
		char szPath[PATH_MAX];
		const ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
		ASSERT_GT(iLength, 0);
		szPath[iLength] = '\0';
		const fs::path oWriter = fs::path(szPath).parent_path() / "makesampledata";
		ASSERT_TRUE(fs::exists(oWriter)) << "build the makesampledata target";
		ASSERT_EQ(std::system((oWriter.string() + " " + m_strRoot + " > /dev/null").c_str()), 0);
	}

	fs::path Data() const { return LevelGroundFind(m_strRoot, "Data"); }

	// What a level lacks: a line for each point without ground under it (and for missing files).
	std::vector<std::string> CheckLevel(const std::string& a_strName, const std::string& a_strFolder) const;
};

std::vector<std::string> LevelGroundTest::CheckLevel(const std::string& strName, const std::string& strFolder) const
{
	const fs::path oFolder = LevelGroundFind(Data(), strFolder);
	LevelGround oLevel;
	Varen::TVRB* pPointFile = oLevel.Open(LevelGroundFind(oFolder, "PointData.vrb"));
	Varen::TVRB* pTerrainFile = oLevel.Open(LevelGroundFind(oFolder, "terrain.vrb"));
	if (pPointFile == nullptr || pTerrainFile == nullptr)
		return {"level '" + strName + "': no point data or terrain in '" + strFolder + "'"};
	APointDataFunction oPoints;
	if (!oPoints.Load(pPointFile)) return {"level '" + strName + "': its point data is refused"};
	const TerrainTypes::Header* pHeader = ATerrainValidator::FindHeader(*pTerrainFile);
	if (pHeader == nullptr) return {"level '" + strName + "': its terrain is refused"};

	// The containers the level's models come from: its own folder's and its cells' files.
	for (const fs::directory_entry& rEntry : fs::directory_iterator(oFolder))
		if (rEntry.is_regular_file() && LevelGroundLower(rEntry.path().extension().string()) == ".vrb")
			if (Varen::TVRB* pVRB = rEntry.path() == LevelGroundFind(oFolder, "terrain.vrb") ? pTerrainFile : oLevel.Open(rEntry.path()))
				oLevel.AddModels(pVRB);
	for (TINT r = 0; r < pHeader->regionCount; r++) {
		const TerrainTypes::Region& rRegion = pHeader->regions.Get()[r];
		for (TINT c = 0; c < rRegion.cellCount; c++) {
			const TerrainTypes::Cell& rCell = rRegion.cells.Get()[c];
			const TerrainTypes::CellStreamData* pStream = rCell.streamData.Get();
			if (pStream != nullptr && pStream->fileName.Get() != TNULL)
				if (Varen::TVRB* pCellFile = oLevel.Open(LevelGroundFind(Data(), pStream->fileName.Get())))
					oLevel.AddModels(pCellFile);
		}
	}

	oLevel.CreateWorld(strName.c_str(), pHeader);
	for (TINT r = 0; r < pHeader->regionCount; r++) {
		const TerrainTypes::Region& rRegion = pHeader->regions.Get()[r];
		for (TINT c = 0; c < rRegion.cellCount; c++) {
			TerrainTypes::Cell& rCell = rRegion.cells.Get()[c];
			if (!(rCell.m_uiFlags & TerrainTypes::CellFlag_Collision)) continue;
			// A cell's own model is built only when the cell streams one (ACellBucket).
			if ((rCell.m_uiFlags & TerrainTypes::CellFlag_StreamedModel) && rCell.transform.Get() != TNULL)
				oLevel.Build(LevelGroundModelKey(rCell.name.Get()), rCell.transform.Get(),
				             {ACollisionOwnerKind::TerrainCell, rCell.streamData.Get()}, nullptr, nullptr, pTerrainFile);
			for (TINT i = 0; i < rCell.instanceCount; i++) {
				TerrainTypes::Instance& rInstance = rCell.instances.Get()[i];
				if (!(rInstance.m_uiFlags & TerrainTypes::InstanceFlags_Collision) || rInstance.transform.Get() == TNULL)
					continue;
				oLevel.Build(LevelGroundModelKey(rInstance.m_szModel.Get()), rInstance.transform.Get(),
				             {ACollisionOwnerKind::TerrainInstance, &rInstance}, &rInstance, rInstance.collisionData.Get(),
				             pTerrainFile);
			}
		}
	}

	std::vector<std::string> vecMissing;
	for (const LevelGroundPointKind& rKind : s_aLevelGroundPointKinds) {
		for (TINT n = 1; const APointDataFunction::Point* pPoint = oPoints.GetNthPoint(rKind.m_iType, n); n++) {
			const TVector4 vPoint = pPoint->GetPosition();
			TVector4 vGround;
			TBOOL bFloat;
			if (APlomEntity::FindGroundBelow(vPoint, LEVEL_GROUND_ABOVE, LEVEL_GROUND_BELOW, vGround, bFloat)) continue;
			char szLine[256];
			std::snprintf(szLine, sizeof(szLine), "level '%s': no ground under %s %d at (%.2f, %.2f, %.2f)", strName.c_str(),
			              rKind.m_szName, n, double(vPoint.x), double(vPoint.y), double(vPoint.z));
			vecMissing.push_back(szLine);
		}
	}
	return vecMissing;
}

TEST_F(LevelGroundTest, EveryPointAHeroStartsAtOrComesBackToHasGroundUnderItInEveryLevel)
{
	// The table's names and folders, read before the levels' containers take the low memory.
	std::vector<std::pair<std::string, std::string>> vecLevels;
	{
		ALevelInformation oLevels;
#ifdef VAREN_SANITIZE
		oLevels.SetMemoryFunctions(&VarenTest::ArenaAllocate, &VarenTest::ArenaFree, nullptr);
#endif
		ASSERT_TRUE(oLevels.Load(("abs:" + LevelGroundFind(Data(), "Levels.vrb").string()).c_str()));
		for (TINT i = 0; i < oLevels.GetNumLevels(); i++) {
			const ALevelInformation::LevelProperties* pLevel = oLevels.GetLevel(i);
			ASSERT_NE(pLevel, nullptr);
			vecLevels.push_back({pLevel->m_name.Get(), pLevel->m_directory.Get()});
		}
		oLevels.Close();
	}
	ASSERT_FALSE(vecLevels.empty());
	for (const auto& [strName, strFolder] : vecLevels)
		for (const std::string& rMissing : CheckLevel(strName, strFolder)) ADD_FAILURE() << rMissing;
}

} // namespace
