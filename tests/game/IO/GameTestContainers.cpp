/*
 * Answers TVRB loads from images in memory and runs queued asset loads when a test asks for it.
 * ContainerFiles installs its static Read as the engine's read function, and Read finds the images
 * through ms_pCurrent. FakeAssetLoader loads through the same TVRB path, so a ContainerFiles has
 * to be alive when Complete runs a job.
 */
#include "tests/game/IO/GameTestContainers.h"

#include <cstring>

namespace GameTest {

using Varen::TVRB;

ContainerFiles* ContainerFiles::ms_pCurrent = nullptr;

ContainerFiles::ContainerFiles()
{
	// One object may be alive at a time: a second would take over the pointer, and the destruction
	// of either clears it for both.
	ms_pCurrent = this;
	TVRB::SetReadFunc(&Read);
}

ContainerFiles::~ContainerFiles()
{
	TVRB::SetReadFunc(nullptr);
	ms_pCurrent = nullptr;
}

void ContainerFiles::Add(const std::string& a_strName, const ContainerImage& a_rImage)
{
	ContainerImage& rImage = m_mapImages[a_strName] = a_rImage;
	// A section of no bytes is no section.
	if (rImage.Size() == 0) rImage.AppendZeros(4);
}

TINT ContainerFiles::Read(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	// Noted before the lookup, so Loads also lists names that were not found.
	ms_pCurrent->m_vecLoads.push_back(a_szFileName);
	auto it = ms_pCurrent->m_mapImages.find(a_szFileName);
	if (it == ms_pCurrent->m_mapImages.end()) return TVRB::ERROR_CANNOTOPEN;
	const ContainerImage& rImage = it->second;

	if (!a_rVRB.AllocateHeader(1)) return TVRB::ERROR_BADCONTENT;
	TVRB::SecInfo* pInfo = a_rVRB.GetSectionInfo(0);
	// Size and alignment must be set before AllocateSections, which makes the memory from them.
	pInfo->m_uiSize = rImage.Size();
	pInfo->m_uiAlignment = 16;
	if (!a_rVRB.AllocateSections()) return TVRB::ERROR_BADCONTENT;
	uint8_t* pSection = static_cast<uint8_t*>(a_rVRB.GetSection(0));
	std::memcpy(pSection, rImage.Data().data(), rImage.Size());
	// Pointer words hold offsets from the section's start. With the section at 0x1000, a word of 8
	// becomes 0x1008.
	for (uint32_t uiOffset : rImage.Pointers()) {
		uint32_t uiWord;
		std::memcpy(&uiWord, pSection + uiOffset, 4);
		uiWord += TVRB::ToAddress32(pSection);
		std::memcpy(pSection + uiOffset, &uiWord, 4);
	}

	std::string strNames;
	std::vector<TVRB::TVRBSymbol> vecSymbols;
	for (const auto& rSymbol : rImage.Symbols()) {
		TVRB::TVRBSymbol oSymbol{};
		oSymbol.m_iSection = 0;
		// Names lie back to back with their terminators: after "Value" at 0 the next one starts at
		// 6. The offset has 16 bits, which limits the total length of the names.
		oSymbol.m_iNameOffset = static_cast<TINT16>(strNames.size());
		oSymbol.m_uiHash = TVRB::HashString(rSymbol.first.c_str());
		oSymbol.m_uiDataOffset = rSymbol.second;
		vecSymbols.push_back(oSymbol);
		strNames += rSymbol.first;
		strNames.push_back('\0');
	}
	uint32_t uiRecords = static_cast<uint32_t>(vecSymbols.size() * sizeof(TVRB::TVRBSymbol));
	// The table is laid out as the fixed part, which starts with the count, then the records, then
	// the names.
	uint32_t uiSize = TVRB::SYMBOLTABLE_FIXED_SIZE + uiRecords + static_cast<uint32_t>(strNames.size());
	if (!a_rVRB.AllocateSymbolTable(uiSize)) return TVRB::ERROR_BADCONTENT;
	uint8_t* pTable = reinterpret_cast<uint8_t*>(a_rVRB.GetSymbolTable());
	TINT32 iCount = static_cast<TINT32>(vecSymbols.size());
	std::memcpy(pTable, &iCount, 4);
	if (uiRecords != 0) std::memcpy(pTable + TVRB::SYMBOLTABLE_FIXED_SIZE, vecSymbols.data(), uiRecords);
	std::memcpy(pTable + TVRB::SYMBOLTABLE_FIXED_SIZE + uiRecords, strNames.data(), strNames.size());
	return TVRB::ERROR_OK;
}

FakeAssetLoader::~FakeAssetLoader()
{
	AAssetLoader::Set(nullptr);
	for (Job* pJob : m_vecJobs) delete pJob;
}

AAssetLoader::Request* FakeAssetLoader::QueueLoad(TVRB* a_pVRB, const TCHAR* a_szPath, t_OnLoaded a_fnOnLoaded,
                                                  void* a_pUserData)
{
	if (m_iFreeJobs <= 0) return nullptr;
	m_iFreeJobs--;
	Job* pJob = new Job();
	pJob->m_pVRB = a_pVRB;
	pJob->m_strPath = a_szPath;
	pJob->m_fnOnLoaded = a_fnOnLoaded;
	pJob->m_pUserData = a_pUserData;
	pJob->m_bFinished = false;
	pJob->m_bFreed = false;
	m_vecJobs.push_back(pJob);
	return pJob;
}

TBOOL FakeAssetLoader::IsFinished(const Request* a_pRequest) const
{
	return static_cast<const Job*>(a_pRequest)->m_bFinished;
}

void FakeAssetLoader::FreeRequest(Request* a_pRequest)
{
	// Marks the job but keeps its memory, so PathOf and NumQueued still cover it; the destructor
	// deletes the jobs.
	static_cast<Job*>(a_pRequest)->m_bFreed = true;
	m_iFreeJobs++;
}

bool FakeAssetLoader::Complete()
{
	for (Job* pJob : m_vecJobs) {
		if (pJob->m_bFinished) continue;
		pJob->m_pVRB->Load(pJob->m_strPath.c_str(), 0);
		// Set whatever Load returned, and before the callback, which may ask IsFinished. The loop
		// is left right after this job, so a callback that queues another load cannot upset the
		// iteration.
		pJob->m_bFinished = true;
		if (pJob->m_fnOnLoaded != nullptr) {
			pJob->m_fnOnLoaded(pJob->m_pVRB, pJob->m_pUserData);
			FreeRequest(pJob);
		}
		return true;
	}
	return false;
}

} // namespace GameTest
