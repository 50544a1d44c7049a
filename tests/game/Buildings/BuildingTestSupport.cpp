/*
 * Implements a recorder standing in for the game around the buildings, and a fixture that builds a
 * one-cell city to paint. The recorder's overrides either write a line of text with some of their
 * arguments to a shared call log or answer from fields a test sets beforehand. The fixture
 * installs the recorder first; CreateCity then makes terrain, manager and buildings, and Touch
 * followed by Tick drives a paint. The text and order of the log lines are what a test can
 * compare, so changing a format string changes expectations.
 */
#include "tests/game/Buildings/BuildingTestSupport.h"

#include <cstdio>

namespace BuildingTest {

namespace {

// Callers with one or two numbers leave the rest at 0; snprintf ignores arguments the format does
// not use. Text beyond 95 characters would be cut.
std::string Format(const char* a_szFormat, int a_iA, int a_iB = 0, int a_iC = 0)
{
	char szText[96];
	std::snprintf(szText, sizeof(szText), a_szFormat, a_iA, a_iB, a_iC);
	return szText;
}

} // namespace


// Compares addresses only and never reads through a_pEntity, so a real entity or null may be
// passed and gives nullptr.
Hero* RecordingNeighbours::HeroOf(ABaseEntity* a_pEntity)
{
	for (Hero& rHero : m_aHeroes)
		if (reinterpret_cast<ABaseEntity*>(&rHero) == a_pEntity) return &rHero;
	return nullptr;
}

ABaseEntity* RecordingNeighbours::GetPlayerHero(TINT a_iPlayer)
{
	if (m_bNoHero) return nullptr;
	// Matches the player number stored in the hero, not its array index; the two agree only
	// because SetUp numbers the heroes 0 to 3.
	for (Hero& rHero : m_aHeroes)
		if (rHero.m_iPlayer == a_iPlayer) return reinterpret_cast<ABaseEntity*>(&rHero);
	return nullptr;
}

TINT RecordingNeighbours::GetPlayerIndex(ABaseEntity* a_pEntity)
{
	Hero* pHero = HeroOf(a_pEntity);
	return pHero != nullptr ? pHero->m_iPlayer : -1;
}

void RecordingNeighbours::PlayKeyFrameCamera(TINT a_iPlayer, TINT a_iShot) { Log(Format("Camera(%d,%d)", a_iPlayer, a_iShot)); }
void RecordingNeighbours::SpendPaint(ABaseEntity*, TINT a_iPoints) { Log(Format("Spend(%d)", a_iPoints)); }
void RecordingNeighbours::PlayHeroSoundFor(ABaseEntity*, TINT a_iGroup, TINT a_iSound, TBOOL, const TCHAR*)
{
	Log(Format("HeroSound(%d,%d)", a_iGroup, a_iSound));
}

TUINT32 RecordingNeighbours::GetBrightColour(TINT a_iColour)
{
	// White and black keep the base class's shades; other colours get a computed one that shows
	// the index, so colour 3 gives 3 x 16 = 0x30 and 0xFF000030.
	if (a_iColour == COLOUR_WHITE || a_iColour == COLOUR_BLACK) return APaintNeighbours::GetBrightColour(a_iColour);
	return 0xFF000000u | TUINT32(a_iColour * 16);
}

TUINT32 RecordingNeighbours::GetDarkColour(TINT a_iColour)
{
	if (a_iColour == COLOUR_WHITE || a_iColour == COLOUR_BLACK) return APaintNeighbours::GetDarkColour(a_iColour);
	// Half the bright shade: colour 3 gives 3 x 8 = 0x18, hence 0xFF000018.
	return 0xFF000000u | TUINT32(a_iColour * 8);
}

// The glint index is read during the call, so the log shows the value the building held at that
// moment.
void RecordingNeighbours::DetachGlint(ABuildingInstance* a_pBuilding) { Log(Format("Detach(%d)", a_pBuilding->m_iGlintIndex)); }
void RecordingNeighbours::PushFreeGlint(TINT a_iSlot) { Log(Format("PushGlint(%d)", a_iSlot)); }
void RecordingNeighbours::AwardPoints(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4&)
{
	Log(Format("Award(%d,%d)", a_iPlayer, a_iPoints));
}

void RecordingNeighbours::ScoreBuildingPaint(ABuildingInstance*, TINT a_iPlayer, const Varen::TVector4&, TINT,
                                             TBOOL a_bImmediate)
{
	Log(Format("Score(%d,%d)", a_iPlayer, a_bImmediate ? 1 : 0));
}

void RecordingNeighbours::AddPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus)
{
	Log(Format("AddPoints(%d,%d,%d)", a_iPlayer, a_iPoints, a_iBonus));
}

void RecordingNeighbours::OnBuildingPainted(ABuildingInstance*, TINT a_iPlayer, TBOOL a_bPainted, const Varen::TVector4&,
                                            TFLOAT)
{
	Log(Format("Painted(%d,%d)", a_iPlayer, a_bPainted ? 1 : 0));
}

void RecordingNeighbours::IncrementCombo(TINT a_iPlayer) { Log(Format("IncrementCombo(%d)", a_iPlayer)); }
void RecordingNeighbours::StartCombo(TINT a_iPlayer, TINT a_iMode) { Log(Format("StartCombo(%d,%d)", a_iPlayer, a_iMode)); }
void RecordingNeighbours::EndCombo(TINT a_iPlayer) { Log(Format("EndCombo(%d)", a_iPlayer)); }
void RecordingNeighbours::AddCiviliansToFree(TINT a_iCount) { Log(Format("ToFree(%d)", a_iCount)); }
void RecordingNeighbours::PlayBuildingColourSound(TINT a_iColour, TINT, const Varen::TVector4&)
{
	Log(Format("ColourSound(%d)", a_iColour));
}
void RecordingNeighbours::PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*)
{
	Log(Format("Event3D(%d,%d)", a_iGroup, a_iSound));
}
void RecordingNeighbours::PlayEvent(TINT a_iGroup, TINT a_iSound) { Log(Format("Event(%d,%d)", a_iGroup, a_iSound)); }

void RecordingNeighbours::StartTransition(ABuildingInstance*, TUINT32 a_uiTo, TUINT32, TINT a_iMode, TINT a_iPlayer,
                                          TFLOAT a_fSpeed)
{
	(void)a_uiTo;
	// The speed is cut to a whole number: 1.5 is logged as 1.
	Log(Format("Transition(%d,%d,%d)", a_iMode, a_iPlayer, int(a_fSpeed)));
}

TINT RecordingNeighbours::GetSpawnerNumCivs(ABaseEntity* a_pEntity)
{
	// Looked up by entity id with find, so asking about an unlisted spawner gives 0 and adds no
	// entry to the map.
	auto it = m_mapSpawnerCivs.find(a_pEntity->GetID());
	return it != m_mapSpawnerCivs.end() ? it->second : 0;
}

void RecordingNeighbours::GiveSpawnerCivilians(ABaseEntity* a_pEntity, TINT a_iCount, TBOOL a_bOnSplines)
{
	Log(Format("Give(%d,%d,%d)", a_pEntity->GetID(), a_iCount, a_bOnSplines ? 1 : 0));
}

void RecordingNeighbours::SetCivColour(ABaseEntity*, TINT a_iColour) { Log(Format("CivColour(%d)", a_iColour)); }
void RecordingNeighbours::ActivateSpawner(ABaseEntity* a_pEntity) { Log(Format("Activate(%d)", a_pEntity->GetID())); }
void RecordingNeighbours::AddCiviliansToPlace(TINT a_iCount) { Log(Format("ToPlace(%d)", a_iCount)); }
void RecordingNeighbours::ShowHelp(TINT a_iKind, TINT a_iTextId, TFLOAT, const TWCHAR*)
{
	Log(Format("Help(%d,%d)", a_iKind, a_iTextId));
}
void RecordingNeighbours::ShowTutorialHelp(TINT a_iHelp) { Log(Format("Tutorial(%d)", a_iHelp)); }

VarenFormats::TerrainBuilder::InstanceSpec BuildingSpec(int a_iSlot, TUINT32 a_uiFlags)
{
	VarenFormats::TerrainBuilder::InstanceSpec oSpec;
	// Extra flags are ORed in, so a caller can add flags but not remove the building type or the
	// paintable bit.
	oSpec.m_uiFlags = TerrainTypes::InstanceType_Building | TerrainTypes::InstanceFlags_Paintable | a_uiFlags;
	oSpec.m_afPosition[0] = 10.0f * float(a_iSlot);
	return oSpec;
}

void BuildingFixture::SetUp()
{
	// The recorder is installed before anything else is created, and TearDown removes it last, so
	// calls made while objects are built or destroyed still reach it.
	APaintNeighbours::Install(&m_oN);
	m_pFiles = std::make_unique<GameTest::ContainerFiles>();
	m_pStreaming = new AAssetStreaming;
	m_oN.m_oScoring.m_iBuildingPoints = 10;
	m_oN.m_oScoring.m_iSecondBuildingPoints = 3;
	for (int i = 0; i < RecordingNeighbours::NUM_HEROES; i++) m_oN.m_aHeroes[i].m_iPlayer = i;
}

// Undoes the setup from the newest objects back: buildings before the manager and terrain, the
// terrain before the containers it was created over, and the file source after those are closed. A
// test that never called CreateCity is fine, since deleting a null pointer does nothing.
void BuildingFixture::TearDown()
{
	m_vecBuildings.clear();
	m_vecEntities.clear();
	delete m_pManager;
	if (m_pTerrain != nullptr) {
		m_pTerrain->Release();
		delete m_pTerrain;
	}
	delete m_pStreaming;
	m_oBlocksVRB.Close();
	m_oMPVRB.Close();
	m_oTerrainVRB.Close();
	m_pFiles.reset();
	APaintNeighbours::Install(nullptr);
}

// Call it once per test, because TearDown frees only the terrain and manager held last. A failed
// ASSERT returns from this function alone, so the test body carries on, possibly with m_pManager
// still null.
void BuildingFixture::CreateCity(const std::vector<VarenFormats::TerrainBuilder::InstanceSpec>& a_rInstances, bool a_bMPData)
{
	VarenFormats::TerrainBuilder oTerrain;
	VarenFormats::TerrainBuilder::RegionSpec oRegion = VarenFormats::TerrainBuilder::GridRegion(0, 0, 1, 1);
	oRegion.m_vecCells[0].m_vecInstances = a_rInstances;
	oTerrain.m_vecRegions.push_back(oRegion);
	m_pFiles->Add("terrain.vrb", oTerrain.Build());
	ASSERT_EQ(m_oTerrainVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
	m_pTerrain = new ATerrain2;
	ASSERT_TRUE(m_pTerrain->Create(&m_oTerrainVRB, TTRUE, 1, 4));
	if (a_bMPData) {
		m_pFiles->Add("mp.vrb", oTerrain.BuildMPData());
		ASSERT_EQ(m_oMPVRB.Load("mp.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(m_pTerrain->SetMPData(&m_oMPVRB));
	}
	m_pManager = new ABuildingManager;
	m_pManager->Init(int(a_rInstances.size()), 4);
	TerrainTypes::Cell* pCell = m_pTerrain->GetCell(0, 0);
	for (int i = 0; i < m_pTerrain->GetNumInstances(); i++) {
		TerrainTypes::Instance* pInstance = Instance(i);
		pInstance->cell = pCell;
		// Other records get their cell but no building, so positions in m_vecBuildings can differ
		// from instance indices. With a tree at 0 and a building at 1, the building is
		// m_vecBuildings[0] but Building(1).
		if (pInstance->GetType() != TerrainTypes::InstanceType_Building) continue;
		m_vecBuildings.push_back(std::make_unique<ABuildingInstance>(nullptr, TFALSE));
		// OnInstanceCreated receives only the instance, so the building must be attached to it
		// first. The unique_ptr in m_vecBuildings remains the owner.
		pInstance->modelInstance = m_vecBuildings.back().get();
		ABuildingInstance::OnInstanceCreated(pInstance);
	}
	// The first frame takes every new building out of the active list.
	m_pManager->Update(0.0f);
}

// Needs CreateCity first, which makes the manager used here.
void BuildingFixture::LoadBlocks(const VarenFormats::RecordImage& a_rImage)
{
	m_pFiles->Add("blocks.vrb", a_rImage);
	ASSERT_EQ(m_oBlocksVRB.Load("blocks.vrb", 0), Varen::TVRB::ERROR_OK);
	m_pManager->LoadPaintableBlocks(&m_oBlocksVRB);
}

// Takes the terrain's instance index, and the cast is unchecked, so the record there must be a
// building.
ABuildingInstance* BuildingFixture::Building(int a_iIndex) const
{
	return static_cast<ABuildingInstance*>(Instance(a_iIndex)->modelInstance.Get());
}

void BuildingFixture::Touch(int a_iInstance, int a_iHero)
{
	ABuildingManager::OnInstanceContact(Instance(a_iInstance), m_oN.HeroEntity(a_iHero), Varen::TVector4(1, 2, 3, 1));
}

void BuildingFixture::Tick(float a_fSeconds, float a_fStep)
{
	// The small margin keeps rounding in the summed time from adding a step. Tick(0.5, 0.25)
	// updates at 0 and 0.25, then stops; a part step counts as a whole one, so Tick(0.3, 0.25)
	// also updates twice. Zero seconds runs no update.
	for (float fTime = 0.0f; fTime < a_fSeconds - 1e-6f; fTime += a_fStep) m_pManager->Update(a_fStep);
}

ProbeEntity* BuildingFixture::AddEntity(int a_iId, bool a_bSpawner)
{
	// Entities are held by pointer, so those returned earlier stay valid when the vector grows.
	m_vecEntities.push_back(std::make_unique<ProbeEntity>());
	ProbeEntity* pEntity = m_vecEntities.back().get();
	pEntity->SetID(a_iId);
	if (a_bSpawner) m_oN.m_setSpawners.insert(pEntity);
	return pEntity;
}

} // namespace BuildingTest
