#include "tests/game/IO/GameTestContainers.h"

#include <cstring>

namespace GameTest {

using Varen::TVRB;

uint32_t ContainerImage::Append(const void* a_pData, size_t a_uiSize)
{
	uint32_t uiOffset = Size();
	const uint8_t* pBytes = static_cast<const uint8_t*>(a_pData);
	m_vecData.insert(m_vecData.end(), pBytes, pBytes + a_uiSize);
	return uiOffset;
}

uint32_t ContainerImage::AppendPointer(uint32_t a_uiTarget)
{
	uint32_t uiOffset = AppendWord(0);
	PatchPointer(uiOffset, a_uiTarget);
	return uiOffset;
}

uint32_t ContainerImage::AppendText(const std::string& a_strText)
{
	return Append(a_strText.c_str(), a_strText.size() + 1);
}

uint32_t ContainerImage::AppendText16(const std::u16string& a_strText)
{
	Align(2);
	return Append(a_strText.c_str(), (a_strText.size() + 1) * sizeof(char16_t));
}

void ContainerImage::Align(uint32_t a_uiAlignment)
{
	while (Size() % a_uiAlignment != 0) m_vecData.push_back(0);
}

void ContainerImage::PatchWord(uint32_t a_uiOffset, uint32_t a_uiValue)
{
	std::memcpy(&m_vecData[a_uiOffset], &a_uiValue, 4);
}

void ContainerImage::PatchPointer(uint32_t a_uiOffset, uint32_t a_uiTarget)
{
	if (a_uiTarget == 0xFFFFFFFFu) {
		PatchWord(a_uiOffset, 0);
		return;
	}
	PatchWord(a_uiOffset, a_uiTarget);
	m_vecPointers.push_back(a_uiOffset);
}

ContainerFiles* ContainerFiles::ms_pCurrent = nullptr;

ContainerFiles::ContainerFiles()
{
	ms_pCurrent = this;
	TVRB::SetReadFunc(&Read);
}

ContainerFiles::~ContainerFiles()
{
	TVRB::SetReadFunc(nullptr);
	ms_pCurrent = nullptr;
}

void ContainerFiles::TakeDefaults(TVRB& a_rVRB)
{
	a_rVRB.SetMemoryFunctions(&TVRB::DefaultAllocate, &TVRB::DefaultFree, nullptr);
}

TINT ContainerFiles::Read(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	ms_pCurrent->m_vecLoads.push_back(a_szFileName);
	auto it = ms_pCurrent->m_mapImages.find(a_szFileName);
	if (it == ms_pCurrent->m_mapImages.end()) return TVRB::ERROR_CANNOTOPEN;
	const ContainerImage& rImage = it->second;

	if (!a_rVRB.AllocateHeader(1)) return TVRB::ERROR_BADCONTENT;
	TVRB::SecInfo* pInfo = a_rVRB.GetSectionInfo(0);
	pInfo->m_uiSize = rImage.Size();
	pInfo->m_uiAlignment = 16;
	if (!a_rVRB.AllocateSections()) return TVRB::ERROR_BADCONTENT;
	uint8_t* pSection = static_cast<uint8_t*>(a_rVRB.GetSection(0));
	std::memcpy(pSection, rImage.m_vecData.data(), rImage.Size());
	for (uint32_t uiOffset : rImage.m_vecPointers) {
		uint32_t uiWord;
		std::memcpy(&uiWord, pSection + uiOffset, 4);
		uiWord += TVRB::ToAddress32(pSection);
		std::memcpy(pSection + uiOffset, &uiWord, 4);
	}

	std::string strNames;
	std::vector<TVRB::TVRBSymbol> vecSymbols;
	for (const auto& rSymbol : rImage.m_vecSymbols) {
		TVRB::TVRBSymbol oSymbol{};
		oSymbol.m_iSection = 0;
		oSymbol.m_iNameOffset = static_cast<TINT16>(strNames.size());
		oSymbol.m_uiHash = TVRB::HashString(rSymbol.first.c_str());
		oSymbol.m_uiDataOffset = rSymbol.second;
		vecSymbols.push_back(oSymbol);
		strNames += rSymbol.first;
		strNames.push_back('\0');
	}
	uint32_t uiRecords = static_cast<uint32_t>(vecSymbols.size() * sizeof(TVRB::TVRBSymbol));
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
	static_cast<Job*>(a_pRequest)->m_bFreed = true;
	m_iFreeJobs++;
}

bool FakeAssetLoader::Complete()
{
	for (Job* pJob : m_vecJobs) {
		if (pJob->m_bFinished) continue;
		pJob->m_pVRB->Load(pJob->m_strPath.c_str(), 0);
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
