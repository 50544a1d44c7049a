/*
 * Builds cell files in memory and runs a terrain over them for the tests. SetUp makes the
 * in-memory files and the streaming object, Create loads the terrain container and hooks up three
 * static callbacks, and Pump steps terrain and streaming until their queues drain. The callbacks
 * receive no fixture pointer, so they report through static members, which SetUp resets for each
 * test.
 */
#include "tests/game/Terrain2/TerrainTestSupport.h"

#include <chrono>
#include <thread>

namespace TerrainTest {

using VarenFormats::RecordImage;

std::vector<std::string> TerrainFixture::s_vecCalls;
ACellBucket* TerrainFixture::s_pChoice = nullptr;
int TerrainFixture::s_iChoices = 0;

RecordImage CellFile(const std::vector<MaterialList>& a_rLists, int a_iAnimatedMetas)
{
	RecordImage oImage;
	for (const MaterialList& rList : a_rLists) {
		// count, entries, six unread floats; entries of 28 bytes: 4 unread, name, light map, 8
		// unread, material index, runtime material.
		uint32_t uiList = oImage.AppendWord(uint32_t(rList.m_vecEntries.size()));
		// Holds the place of the entries pointer, which is patched once the offset of the entries
		// is known.
		oImage.AppendWord(0);
		oImage.AppendZeros(24);
		// All entries are reserved in one block before any text is appended, so they stay
		// contiguous: entry 2 starts 56 bytes after uiEntries.
		uint32_t uiEntries = oImage.AppendZeros(28 * rList.m_vecEntries.size());
		oImage.PatchPointer(uiList + 4, rList.m_vecEntries.empty() ? RecordImage::NULL_TARGET : uiEntries);
		for (size_t i = 0; i < rList.m_vecEntries.size(); i++) {
			const uint32_t uiEntry = uiEntries + uint32_t(28 * i);
			uint32_t uiName = oImage.AppendText(rList.m_vecEntries[i].first);
			oImage.Align(4);
			oImage.PatchPointer(uiEntry + 4, uiName);
			// Without a light map the pointer word keeps the zero that AppendZeros gave it.
			if (!rList.m_vecEntries[i].second.empty()) {
				uint32_t uiLightMap = oImage.AppendText(rList.m_vecEntries[i].second);
				oImage.Align(4);
				oImage.PatchPointer(uiEntry + 8, uiLightMap);
			}
			oImage.PatchWord(uiEntry + 20, uint32_t(i));
		}
		oImage.Symbol(rList.m_strSymbol, uiList);
	}
	for (int i = 0; i < a_iAnimatedMetas; i++)
		VarenFormats::TerrainBuilder::AddAnimatedMetaMaterial(oImage, "glow" + std::to_string(i));
	// With no lists and no metas the image would be empty, so one word gives it some content.
	if (oImage.Size() == 0) oImage.AppendWord(0);
	return oImage;
}

void TerrainFixture::SetUp()
{
	s_vecCalls.clear();
	s_pChoice = nullptr;
	s_iChoices = 0;
	m_pFiles = std::make_unique<GameTest::ContainerFiles>();
	m_pStreaming = new AAssetStreaming;
}

void TerrainFixture::TearDown()
{
	// Null when the test never called Create. A terrain that Create refused is still set and is
	// released here too.
	if (m_pTerrain != nullptr) {
		m_pTerrain->Release();
		delete m_pTerrain;
	}
	delete m_pStreaming;
	m_oTerrainVRB.Close();
	m_pFiles.reset();
}

bool TerrainFixture::Create(const VarenFormats::TerrainBuilder& a_rTerrain, bool a_bLimit, int a_iBuckets, int a_iQueue)
{
	if (m_pFiles != nullptr) m_pFiles->Add("terrain.vrb", a_rTerrain.Build());
	m_oTerrainVRB.Close();
	// EXPECT because ASSERT needs a void function; a failed load is recorded and the creation
	// still goes on.
	EXPECT_EQ(m_oTerrainVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
	m_pTerrain = new ATerrain2;
	if (!m_pTerrain->Create(&m_oTerrainVRB, a_bLimit, a_iBuckets, a_iQueue)) return false;
	m_pTerrain->AddCellLoadedCallback(&OnLoaded);
	m_pTerrain->AddCellUnloadedCallback(&OnUnloaded);
	m_pTerrain->SetBucketToFreeCallback(&ChooseBucket);
	return true;
}

bool TerrainFixture::Pump()
{
	// Turns a stream that never finishes into a false return after 20 seconds instead of a hang.
	auto oLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	do {
		if (std::chrono::steady_clock::now() > oLimit) return false;
		m_pTerrain->Update();
		m_pStreaming->Update(0.016f);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	} while (m_pStreaming->HasActiveJobs() || !m_pTerrain->GetLoadQueue().IsEmpty() ||
	         !m_pTerrain->GetUnloadQueue().IsEmpty());
	return true;
}

std::vector<int> TerrainFixture::LoadQueue() const
{
	std::vector<int> vecCells;
	for (auto it = m_pTerrain->GetLoadQueue().Begin(); it != m_pTerrain->GetLoadQueue().End(); ++it)
		vecCells.push_back(it->m_cellIndex);
	return vecCells;
}

std::vector<int> TerrainFixture::UnloadQueue() const
{
	std::vector<int> vecCells;
	for (auto it = m_pTerrain->GetUnloadQueue().Begin(); it != m_pTerrain->GetUnloadQueue().End(); ++it)
		vecCells.push_back(it->m_cellIndex);
	return vecCells;
}

void TerrainFixture::OnLoaded(ACellBucket* a_pBucket)
{
	s_vecCalls.push_back("L" + std::to_string(a_pBucket->GetCellIndex()));
}

void TerrainFixture::OnUnloaded(ACellBucket* a_pBucket)
{
	s_vecCalls.push_back("U" + std::to_string(a_pBucket->GetCellIndex()));
}

// Ignores the urgency flag and hands back the test's choice, null unless the test set one, while
// counting how often it was asked.
ACellBucket* TerrainFixture::ChooseBucket(TBOOL)
{
	s_iChoices++;
	return s_pChoice;
}


} // namespace TerrainTest
