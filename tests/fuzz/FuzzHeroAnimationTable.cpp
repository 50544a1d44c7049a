// libFuzzer target: the hero's animation table ("PlomAnimationProperties") through its checks.
// An accepted table has every record reached through its blocks, slots, sets and lists read
// whole with its name, and its ids resolved against a small skeleton with and without the eye
// checks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/File/TVRB.h"
#include "engine/Render/TSkeleton.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

void TouchRecords(const PlomAnimation* a_pAnims, TINT a_iCount)
{
	for (TINT i = 0; i < a_iCount; i++) {
		VarenFuzz::Touch(&a_pAnims[i], sizeof(PlomAnimation));
		VarenFuzz::TouchText(a_pAnims[i].m_szName);
	}
}

void TouchList(const PlomAnimationList& a_rList)
{
	TouchRecords(a_rList.m_pAnims, a_rList.m_iCount);
}

void WalkTable(const PlomAnimationProperties& a_rTable)
{
	const PlomAnimationGeneral& rGeneral = *a_rTable.m_pGeneral;
	for (const PlomAnimationList* pList :
	     {&rGeneral.m_oFidget, &rGeneral.m_oRecoil, &rGeneral.m_oGreeting, &rGeneral.m_oVictory, &rGeneral.m_oDefeat})
		TouchList(*pList);
	TouchRecords(rGeneral.m_pSlots, APlomAnimationTable::NUM_GENERAL_SLOTS);
	const PlomAnimationTableBlock& rTable = *a_rTable.m_pTable;
	TouchRecords(rTable.m_pOther, APlomAnimationTable::NUM_OTHER_SLOTS);
	for (const PlomAnimationList* pList :
	     {&rTable.m_oLostLastLife, &rTable.m_oElectrocution, &rTable.m_oLevelStart, &rTable.m_oRespawnPool})
		TouchList(*pList);
	for (const auto& rSet : rTable.m_apSets)
		if (rSet.Get() != TNULL) TouchRecords(rSet, APlomAnimationTable::SET_SIZE);
	TouchRecords(rTable.m_pLandmarkAnims, rTable.m_iNumLandmarkAnims);
	if (a_rTable.m_pShield.Get() != TNULL) TouchRecords(a_rTable.m_pShield->m_pAnims, APlomAnimationTable::NUM_SHIELD_ANIMS);
}

// A skeleton of a few of the sample table's sequences, the overlays flagged. Kept in static
// memory, below 4 GiB, as the skeleton's 4-byte pointers need.
struct Skeleton
{
	static constexpr TINT COUNT = 6;

	Skeleton()
	{
		const char* const aszNames[COUNT] = {"Idle", "Idle_eyes", "Ball", "Run_eyes", "Shield_On", "LevelStart_A"};
		for (TINT i = 0; i < COUNT; i++) {
			m_aSequences[i].m_szName = aszNames[i];
			m_aSequences[i].m_uiFlags = std::string(aszNames[i]).ends_with("_eyes") ? TSkeletonSequence::FLAG_OVERLAY : 0;
		}
		m_oSkeleton.m_iSequenceCount = COUNT;
		m_oSkeleton.m_SkeletonSequences = m_aSequences;
	}
	~Skeleton() { m_oSkeleton.m_SkeletonSequences = TNULL; }

	TSkeletonSequence m_aSequences[COUNT]{};
	TSkeleton m_oSkeleton;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	static Skeleton s_oSkeleton;
	TVRB oVRB;
	if (!VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize)) return 0;
	void* pSymbol = const_cast<void*>(oVRB.GetSymbol("PlomAnimationProperties"));
	PlomAnimationProperties* pTable = APlomAnimationTable::Check(&oVRB, pSymbol);
	if (pTable != TNULL) {
		WalkTable(*pTable);
		APlomAnimationTable::ResolveIds(&s_oSkeleton.m_oSkeleton, pTable->m_oCommon, TFALSE);
		APlomAnimationTable::ResolveIds(&s_oSkeleton.m_oSkeleton, pTable->m_oMP, TTRUE);
		WalkTable(*pTable);
	}
	return 0;
}
