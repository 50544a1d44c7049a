/*
 * Lays out property records, with their animation lists, ribbon meshes and colour maps, in a
 * RecordImage and names them by symbol. The Default functions build specs, and the Write functions
 * turn a spec into bytes and return the offset of the main record they wrote. WritePlomProperties
 * runs the whole sequence and calls WritePlomRibbon and WritePlomAnimationTable for the nested
 * parts. Pointed-to data is either written before its pointer or patched in later. Several counts
 * can be overridden in the spec, and such a count is written as given even when it differs from
 * the data.
 */
#include "tools/formats/PlomPropertiesWriter.h"

#include <cmath>
#include <cstring>
#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

// Swaps the lowest byte with the third and keeps the other two, so 0xFFF1D507 becomes 0xFF07D5F1.
// Applying it twice gives the colour back; WritePlomProperties applies it once, as it writes a
// map.
uint32_t Stored(uint32_t a_uiColour)
{
	return (a_uiColour & 0xFF00FF00u) | ((a_uiColour & 0xFFu) << 16) | ((a_uiColour >> 16) & 0xFFu);
}

const uint32_t s_aPaintColours[16] = {
	0x00FFFFFF, 0xFFF1D507, 0xFF0E697B, 0xFF668527, 0xFFAE280D, 0xFFF38701, 0xFFA582BC, 0xFF706741,
	0xFFFF9480, 0xFF24D6CD, 0xFF8CE8B3, 0xFF7342BA, 0xFF005EA3, 0xFF94E735, 0xFFAE780D, 0xFFE340A7,
};

// Each colour channel halved, alpha kept.
uint32_t Darker(uint32_t a_uiColour)
{
	// Shifting the whole word moves the low bit of a channel into the top of the next one down,
	// and the 0x7F masks clear it. 0xFFF1D507 gives 0xFF786A03.
	return (a_uiColour & 0xFF000000u) | ((a_uiColour >> 1) & 0x007F7F7Fu);
}

uint32_t WriteWords(RecordImage& a_rImage, const uint32_t* a_puiWords, size_t a_uiCount)
{
	a_rImage.Align(4);
	const uint32_t uiOffset = a_rImage.Size();
	for (size_t i = 0; i < a_uiCount; i++) a_rImage.AppendWord(a_puiWords[i]);
	return uiOffset;
}

// The order is the slot number, since DefaultPlomAnimationTable adds these names as one run. A
// name too few would leave a null pointer at the end for AddRecords to read.
const char* const s_aszGeneralSlots[PlomAnimationTableSpec::GENERAL_SLOTS] = {
	"Idle",         "Run",           "BallToChar",     "CharToBall",   "Ball",          "Pain",
	"SlowMove",     "FloatFidget",   "FloatIdle",      "Land",         "InkedIdle",     "InkedFidget",
	"InkedBallToChar", "InkedCharToBall", "LockedStart", "LockedLoop", "WallStick",     "WallToBall",
	"LockedToBall", "PaintReact",    "ZJumpFailStart", "ZJumpFailFall", "ZJumpFailLand", "CannonEnter",
	"CannonInside", "CannonExit",    "BrakeStart",     "BrakeAir",     "BrakeLoop",
};
const char* const s_aszOtherSlots[PlomAnimationTableSpec::OTHER_SLOTS] = {
	"ShockRecover", "HotPlateStart", "HotPlateLoop", "LandmarkIn", "LandmarkOut",
	"LandmarkOutLoop", "LevelExit", "PowerUp", "GrassBomb",
};
const char* const s_aszPaintSet[PlomAnimationTableSpec::SET_SIZE] = {
	"Paint_Defeat_A", "Paint_Defeat_B", "Paint_Idle",    "Paint_Fidget_A", "Paint_Fidget_B",
	"Paint_BallToChar", "Paint_CharToBall", "Paint_Victory_A", "Paint_Victory_B", "Paint_Victory_C",
};

// Appends records named a_pszNames to a list; the run they form.
PlomAnimationRun AddRecords(PlomAnimationTableSpec& a_rSpec, int32_t a_iList, const char* const* a_pszNames,
                            int32_t a_iCount, uint32_t a_uiFlags = 0)
{
	std::vector<PlomAnimationRecordSpec>& rList = a_rSpec.m_avecLists[a_iList];
	// The run is taken before the records are added, so m_iFirst is the index of the first new
	// one. Two names added behind GENERAL_SLOTS records give a run that starts at GENERAL_SLOTS
	// with count 2.
	const PlomAnimationRun oRun{a_iList, int32_t(rList.size()), a_iCount};
	for (int32_t i = 0; i < a_iCount; i++) rList.push_back({a_pszNames[i], a_uiFlags, 1.0f});
	return oRun;
}

// Turns a run into a byte offset: list start plus first index times RECORD_SIZE. A list index
// outside the lists gives a null pointer, while m_iFirst is taken as it is.
uint32_t RunTarget(const PlomAnimationRun& a_rRun, const uint32_t* a_puiLists)
{
	if (a_rRun.m_iList < 0 || a_rRun.m_iList >= PlomAnimationTableSpec::LIST_NumOf) return RecordImage::NULL_TARGET;
	return a_puiLists[a_rRun.m_iList] + uint32_t(a_rRun.m_iFirst) * PlomAnimationTableSpec::RECORD_SIZE;
}

void AppendRun(RecordImage& a_rImage, const PlomAnimationRun& a_rRun, const uint32_t* a_puiLists)
{
	a_rImage.AppendPointer(RunTarget(a_rRun, a_puiLists));
	a_rImage.AppendWord(uint32_t(a_rRun.m_iCount));
}

} // namespace

PlomAnimationTableSpec DefaultPlomAnimationTable()
{
	using Spec = PlomAnimationTableSpec;
	PlomAnimationTableSpec oSpec;
	// The order of the AddRecords calls fixes where records sit in a list. The general slots go in
	// first, so slot n is record n of LIST_Common, and the variant lists follow behind them.
	oSpec.m_oGeneralSlots = AddRecords(oSpec, Spec::LIST_Common, s_aszGeneralSlots, Spec::GENERAL_SLOTS);
	const char* const aszFidget[] = {"Fidget_A", "Fidget_B"};
	const char* const aszRecoil[] = {"Recoil_A", "Recoil_B"};
	const char* const aszGreeting[] = {"Greeting"};
	const char* const aszVictory[] = {"Victory_A", "Victory_B"};
	const char* const aszDefeat[] = {"Defeat_A", "Defeat_B"};
	oSpec.m_aGeneralLists[0] = AddRecords(oSpec, Spec::LIST_Common, aszFidget, 2);
	oSpec.m_aGeneralLists[1] = AddRecords(oSpec, Spec::LIST_Common, aszRecoil, 2);
	oSpec.m_aGeneralLists[2] = AddRecords(oSpec, Spec::LIST_Common, aszGreeting, 1);
	oSpec.m_aGeneralLists[3] = AddRecords(oSpec, Spec::LIST_Common, aszVictory, 2);
	oSpec.m_aGeneralLists[4] = AddRecords(oSpec, Spec::LIST_Common, aszDefeat, 2, 0x4);

	oSpec.m_oOtherSlots = AddRecords(oSpec, Spec::LIST_SP, s_aszOtherSlots, Spec::OTHER_SLOTS);
	const char* const aszLostLastLife[] = {"LostLastLife"};
	const char* const aszElectrocution[] = {"Electrocuted_A", "Electrocuted_B"};
	const char* const aszLevelStart[] = {"LevelStart_A", "LevelStart_B", "LevelStart_C"};
	const char* const aszRespawnPool[] = {"RespawnPool"};
	const char* const aszLandmarks[] = {"Landmark_Victory_A", "Landmark_Victory_B"};
	oSpec.m_aTableLists[0] = AddRecords(oSpec, Spec::LIST_SP, aszLostLastLife, 1);
	oSpec.m_aTableLists[1] = AddRecords(oSpec, Spec::LIST_SP, aszElectrocution, 2);
	oSpec.m_aTableLists[2] = AddRecords(oSpec, Spec::LIST_SP, aszLevelStart, 3);
	oSpec.m_aTableLists[3] = AddRecords(oSpec, Spec::LIST_SP, aszRespawnPool, 1);
	oSpec.m_aSets[0] = AddRecords(oSpec, Spec::LIST_SP, s_aszPaintSet, Spec::SET_SIZE);
	// AddRecords gives one flag value to a whole run, so the two defeat entries at the head of the
	// paint set get 0x4 here, the same value as the Defeat run in LIST_Common.
	for (uint32_t i = 0; i < 2; i++) oSpec.m_avecLists[Spec::LIST_SP][oSpec.m_aSets[0].m_iFirst + i].m_uiFlags = 0x4;
	oSpec.m_oLandmarks = AddRecords(oSpec, Spec::LIST_SP, aszLandmarks, 2);

	const char* const aszShield[] = {"Shield_On", "Shield_Active", "Shield_Off"};
	oSpec.m_oShield = AddRecords(oSpec, Spec::LIST_MP, aszShield, Spec::SHIELD_ANIMS);
	return oSpec;
}

std::vector<std::string> PlomAnimationNames(const PlomAnimationTableSpec& a_rSpec)
{
	std::vector<std::string> vecNames;
	std::set<std::string> setSeen;
	for (const auto& rList : a_rSpec.m_avecLists)
		for (const PlomAnimationRecordSpec& rRecord : rList)
			if (setSeen.insert(rRecord.m_strName).second) vecNames.push_back(rRecord.m_strName);
	return vecNames;
}

uint32_t WritePlomAnimationTable(RecordImage& a_rImage, const PlomAnimationTableSpec& a_rSpec,
                                 PlomAnimationTableLayout* a_pLayout)
{
	using Spec = PlomAnimationTableSpec;
	PlomAnimationTableLayout oLayout;
	// Names first, then the three lists of records.
	std::vector<uint32_t> avecNames[Spec::LIST_NumOf];
	// Texts differ in length and would break up the record arrays, so they are appended beforehand
	// and their offsets kept under the same list and record index.
	for (int32_t l = 0; l < Spec::LIST_NumOf; l++)
		for (const PlomAnimationRecordSpec& rRecord : a_rSpec.m_avecLists[l])
			avecNames[l].push_back(a_rImage.AppendText(rRecord.m_strName));
	for (int32_t l = 0; l < Spec::LIST_NumOf; l++) {
		a_rImage.Align(4);
		oLayout.m_auiLists[l] = a_rImage.Size();
		for (size_t i = 0; i < a_rSpec.m_avecLists[l].size(); i++) {
			const PlomAnimationRecordSpec& rRecord = a_rSpec.m_avecLists[l][i];
			// Four words make one record, and RunTarget relies on RECORD_SIZE matching them. The
			// second word does not come from the spec.
			a_rImage.AppendPointer(avecNames[l][i]);
			a_rImage.AppendWord(0xFFFFFFFFu);
			a_rImage.AppendWord(rRecord.m_uiFlags);
			a_rImage.AppendFloat(rRecord.m_fSpeed);
		}
	}
	const uint32_t* puiLists = oLayout.m_auiLists;

	oLayout.m_uiGeneral = a_rImage.Size();
	for (const PlomAnimationRun& rRun : a_rSpec.m_aGeneralLists) AppendRun(a_rImage, rRun, puiLists);
	// The slots are written without a count, so a reader has to know their number; the lists above
	// carry theirs.
	a_rImage.AppendPointer(RunTarget(a_rSpec.m_oGeneralSlots, puiLists));

	oLayout.m_uiTable = a_rImage.Size();
	a_rImage.AppendPointer(RunTarget(a_rSpec.m_oOtherSlots, puiLists));
	for (const PlomAnimationRun& rRun : a_rSpec.m_aTableLists) AppendRun(a_rImage, rRun, puiLists);
	for (const PlomAnimationRun& rRun : a_rSpec.m_aSets) a_rImage.AppendPointer(RunTarget(rRun, puiLists));
	AppendRun(a_rImage, a_rSpec.m_oLandmarks, puiLists);

	// Without a shield run no record is written, and m_uiShield keeps the value a fresh layout
	// starts with.
	if (a_rSpec.m_oShield.m_iList != Spec::LIST_Null) {
		oLayout.m_uiShield = a_rImage.Size();
		a_rImage.AppendPointer(RunTarget(a_rSpec.m_oShield, puiLists));
	}

	oLayout.m_uiRoot = a_rImage.Size();
	a_rImage.AppendPointer(oLayout.m_uiGeneral);
	a_rImage.AppendPointer(oLayout.m_uiTable);
	a_rImage.AppendPointer(oLayout.m_uiShield);
	for (int32_t l = 0; l < Spec::LIST_NumOf; l++) {
		// COUNT_OF_RECORDS stands for the real size; another value is written unchanged, so a spec
		// can claim 5 records for a list of 3.
		const int32_t iCount = a_rSpec.m_aiListCounts[l] != Spec::COUNT_OF_RECORDS
		                           ? a_rSpec.m_aiListCounts[l]
		                           : int32_t(a_rSpec.m_avecLists[l].size());
		a_rImage.AppendPointer(a_rSpec.m_avecLists[l].empty() ? RecordImage::NULL_TARGET : puiLists[l]);
		a_rImage.AppendWord(uint32_t(iCount));
	}
	if (a_pLayout != nullptr) *a_pLayout = oLayout;
	return oLayout.m_uiRoot;
}

// The number beside a name is its map's length in words, and the order here is the order in the
// file. DefaultPlomProperties also chooses how to fill a map by that number, treating 1 and 32
// specially.
const std::vector<std::pair<std::string, uint32_t>>& PlomPropertiesSpec::ColourSymbols()
{
	static const std::vector<std::pair<std::string, uint32_t>> s_vecSymbols = {
	    {"PlomColourInterpolationMap", 32}, {"PlomBodyColourMap", 16},       {"PlomLipColourMap", 16},
	    {"PlomLightColourMap", 16},         {"PlomClearBodyColourMap", 16},  {"PlomClearLipColourMap", 16},
	    {"PlomClearLightColourMap", 16},    {"PlomSkelLightColourMap", 16},  {"EnemyBodyColourMap", 16},
	    {"EnemyLightColourMap", 16},        {"GlintColourMap", 16},          {"LandmarkGlowColourMap", 16},
	    {"TreeColourMap", 16},              {"LockedBuildingColour", 1},
	};
	return s_vecSymbols;
}

void PlomPropertiesSpec::SetCommonFloat(uint32_t a_uiOffset, float a_fValue)
{
	// Byte offsets are divided by 4 to find the word: 276 is word 69. The offset must be a
	// multiple of 4 and lie inside the record.
	m_aCommon[a_uiOffset / 4] = FloatWord(a_fValue);
}

void PlomPropertiesSpec::SetSizeFloat(size_t a_uiSize, uint32_t a_uiOffset, float a_fValue)
{
	m_vecSizes[a_uiSize][a_uiOffset / 4] = FloatWord(a_fValue);
}

PlomRibbonRingSpec RibbonRing(int a_iSegments, float a_fInner, float a_fOuter)
{
	PlomRibbonRingSpec oRing;
	// One step more than there are segments closes the ring: the last pair lies on the first, but
	// with U at 1 instead of 0. 16 segments give 17 pairs, so 34 vertices. a_iSegments must be at
	// least 1, as it is a divisor.
	for (int i = 0; i <= a_iSegments; i++) {
		const float fAngle = 6.2831853f * float(i) / float(a_iSegments);
		const float fU = float(i) / float(a_iSegments);
		for (int e = 0; e < 2; e++) {
			const float fRadius = e == 0 ? a_fInner : a_fOuter;
			oRing.m_vecPositions.push_back({std::sin(fAngle) * fRadius, 0.0f, std::cos(fAngle) * fRadius});
			oRing.m_vecUVs.push_back({fU, float(e)});
			// The index is the number already stored, so the values run 0, 1, 2 and so on,
			// alternating between inner and outer edge. The 16-bit type has room for 32767
			// segments.
			oRing.m_vecIndices.push_back(uint16_t(oRing.m_vecIndices.size()));
		}
	}
	return oRing;
}

PlomRibbonSpec DefaultPlomRibbon()
{
	PlomRibbonSpec oSpec;
	// Segment length .. burst duration.
	oSpec.m_afValues = {1.0f, 6.0f, 2.0f, 4.0f, 0.5f, 0.75f, 0.5f, 0.25f, 2.0f, 8.0f, 0.6f};
	oSpec.m_aRings[0] = RibbonRing(16, 1.8f, 2.0f);
	oSpec.m_aRings[1] = RibbonRing(16, 2.1f, 2.2f);
	return oSpec;
}

uint32_t WritePlomRibbon(RecordImage& a_rImage, const PlomRibbonSpec& a_rSpec)
{
	a_rImage.Align(4);
	const uint32_t uiRecord = a_rImage.Size();
	a_rImage.AppendFloats(a_rSpec.m_afValues.data(), a_rSpec.m_afValues.size());
	uint32_t auiRings[2];
	// Both ring headers are written before the arrays, so they directly follow the values: with
	// eleven values they start at 44 and 64. A header holds positions at 0, UVs at 4, vertex count
	// at 8, indices at 12 and index count at 16.
	for (int r = 0; r < 2; r++) {
		const PlomRibbonRingSpec& rRing = a_rSpec.m_aRings[r];
		auiRings[r] = a_rImage.AppendZeros(20);
		a_rImage.PatchWord(auiRings[r] + 8, uint32_t(rRing.m_iNumVerts != PlomRibbonRingSpec::COUNT_OF_RECORDS
		                                                 ? rRing.m_iNumVerts
		                                                 : int32_t(rRing.m_vecPositions.size())));
		a_rImage.PatchWord(auiRings[r] + 16, uint32_t(rRing.m_iNumIndices != PlomRibbonRingSpec::COUNT_OF_RECORDS
		                                                  ? rRing.m_iNumIndices
		                                                  : int32_t(rRing.m_vecIndices.size())));
	}
	for (int r = 0; r < 2; r++) {
		const PlomRibbonRingSpec& rRing = a_rSpec.m_aRings[r];
		// The counts set above stay, so such a ring claims vertices but has null pointers.
		if (rRing.m_bNullArrays) {
			for (uint32_t uiField : {0u, 4u, 12u}) a_rImage.PatchPointer(auiRings[r] + uiField, RecordImage::NULL_TARGET);
			continue;
		}
		a_rImage.Align(4);
		uint32_t uiArray = a_rImage.Size();
		for (const auto& rPosition : rRing.m_vecPositions) a_rImage.AppendFloats(rPosition.data(), 3);
		a_rImage.PatchPointer(auiRings[r], uiArray);
		uiArray = a_rImage.Size();
		for (const auto& rUV : rRing.m_vecUVs) a_rImage.AppendFloats(rUV.data(), 2);
		a_rImage.PatchPointer(auiRings[r] + 4, uiArray);
		uiArray = a_rImage.Size();
		for (uint16_t uiIndex : rRing.m_vecIndices) {
			// An index takes three halfwords, the last two zero, while the header counts indices:
			// 34 of them fill 204 bytes. An odd number ends off a four-byte boundary, hence the
			// Align before the next ring's arrays.
			const uint16_t auiEntry[3] = {uiIndex, 0, 0};
			a_rImage.Append(auiEntry, sizeof(auiEntry));
		}
		a_rImage.PatchPointer(auiRings[r] + 12, uiArray);
	}
	return uiRecord;
}

PlomPropertiesSpec DefaultPlomProperties()
{
	PlomPropertiesSpec oSpec;
	// Common record, word by word from offset 0.
	const float afCommon[PlomPropertiesSpec::COMMON_WORDS] = {
	    0.2f, 0.0f, 0.1f, 0.9f, 0.0f, 0.0f,  // stick; wall input mode
	    0.2f, 0.2f, 1.0f, 0.8f, 1.0f, 1.0f, 0.0f, // wall; can stick (set below)
	    0.5f, 0.5f, 40.0f, 10.0f, 50.0f, 3.0f, 0.0f, 2.0f, 30.0f, 20.0f, // jump carry .. brake slam
	    10.0f, 0.0f, 0.0f, 10.0f, 0.0f, 45.0f, // climb height, jump speed, -, wall-jump distance, speed, angle
	    2.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0.0f, // ground friction .. control hold
	    0.5f, 0.0f, 0.0f, 10.0f, 1.0f, 0.3f, 0.6f, 0.4f, 0.3f, 0.05f, 5.0f, 10.0f, // inked penalty .. fidget
	    0.05f, 300.0f, 0.3f, 0.1f, 200.0f, 0.3f, // beat and bar pulses
	    2.0f, 10.0f, 1.5f, 0.0f, 0.05f, 0.1f, 0.05f, 0.1f, 0.5f, 1.0f, // respawn .. shock animation
	    10.0f, 0.5f, 1.0f, 0.2f, 0.1f, 0.0f, 0.5f, 1.0f, 15.0f, 0.5f, // rainbow .. spikes
	};
	for (uint32_t i = 0; i < PlomPropertiesSpec::COMMON_WORDS; i++) oSpec.m_aCommon[i] = FloatWord(afCommon[i]);
	// These words hold integers, so they are set after the float conversion, which would have
	// stored 1 as 0x3F800000.
	oSpec.SetCommonWord(PlomPropertiesSpec::COMMON_StickInnerCurve, 1);
	oSpec.SetCommonWord(PlomPropertiesSpec::COMMON_StickOuterCurve, 1);
	oSpec.SetCommonWord(48, 1); // walls hold the hero
	oSpec.SetCommonWord(276, 10); // float points

	// The eleven sizes, 0 to 10, differ in words 1, 5, 6 and 12. For size 10 these are 1.5, 3.5,
	// 11 and 30.
	for (int i = 0; i < 11; i++) {
		const float f = float(i);
		const float afSize[PlomPropertiesSpec::SIZE_WORDS] = {
		    0.0f, 0.5f + 0.1f * f, 200.0f, 0.5f, 1.0f, 1.0f + 0.25f * f, 1.0f + f, 0.0f, 10.0f, 5.0f,
		    0.8f, 0.2f, 20.0f + f, 8.0f, 0.0f, 0.2f, 5.0f, 0.0f, 3.0f,
		};
		std::array<uint32_t, PlomPropertiesSpec::SIZE_WORDS> aWords;
		for (uint32_t w = 0; w < PlomPropertiesSpec::SIZE_WORDS; w++) aWords[w] = FloatWord(afSize[w]);
		oSpec.m_vecSizes.push_back(aWords);
	}
	oSpec.m_oRibbon = DefaultPlomRibbon();
	oSpec.m_oAnimation = DefaultPlomAnimationTable();
	// Three bytes are packed into a word: the index lowest, then 1, then 2, so entry 5 is
	// 0x00020105.
	for (uint32_t i = 0; i < 38; i++) oSpec.m_vecPriorities.push_back(i | (1u << 8) | (2u << 16));

	for (const auto& rSymbol : PlomPropertiesSpec::ColourSymbols()) {
		std::vector<uint32_t>& rColours = oSpec.m_mapColours[rSymbol.first];
		if (rSymbol.second == 1) {
			rColours = {0xFF808080};
			continue;
		}
		// In the 32-entry map a colour and its darker form sit side by side: colour c at 2c and
		// the darker one at 2c + 1.
		for (uint32_t c = 0; c < 16; c++) {
			rColours.push_back(s_aPaintColours[c]);
			if (rSymbol.second == 32) rColours.push_back(Darker(s_aPaintColours[c]));
		}
	}
	return oSpec;
}

uint32_t WritePlomProperties(RecordImage& a_rImage, const PlomPropertiesSpec& a_rSpec)
{
	auto Wanted = [&a_rSpec](const char* a_szSymbol) { return a_rSpec.m_setOmit.count(a_szSymbol) == 0; };
	// Leaving a symbol out drops the name alone: the data behind the offset is already written, so
	// the layout of the image does not change with m_setOmit.
	auto Name = [&](const char* a_szSymbol, uint32_t a_uiOffset) {
		if (Wanted(a_szSymbol)) a_rImage.Symbol(a_szSymbol, a_uiOffset);
	};

	const uint32_t uiCommon = WriteWords(a_rImage, a_rSpec.m_aCommon.data(), a_rSpec.m_aCommon.size());
	Name("PlomEntityCommonProperties", uiCommon);

	a_rImage.Align(4);
	const uint32_t uiSizes = a_rImage.Size();
	for (const auto& rSize : a_rSpec.m_vecSizes) WriteWords(a_rImage, rSize.data(), rSize.size());
	Name("PlomEntityProperties", uiSizes);
	const int32_t iNumSizes = a_rSpec.m_iNumSizes != PlomPropertiesSpec::COUNT_OF_RECORDS
	                              ? a_rSpec.m_iNumSizes
	                              : int32_t(a_rSpec.m_vecSizes.size());
	Name("NumPlomEntitySizes", a_rImage.AppendWord(uint32_t(iNumSizes)));

	Name("PlomRibbonProperties", WritePlomRibbon(a_rImage, a_rSpec.m_oRibbon));

	// The ribbon can end on a halfword, because its index entries are six bytes long.
	a_rImage.Align(4);
	const uint32_t uiPriorities = a_rImage.Size();
	for (uint32_t uiWord : a_rSpec.m_vecPriorities) a_rImage.AppendWord(uiWord);
	Name("PlomZTargetPriorities", uiPriorities);
	const int32_t iNumPriorities = a_rSpec.m_iNumPriorities != PlomPropertiesSpec::COUNT_OF_RECORDS
	                                   ? a_rSpec.m_iNumPriorities
	                                   : int32_t(a_rSpec.m_vecPriorities.size());
	Name("NumPlomZTargetPriorities", a_rImage.AppendWord(uint32_t(iNumPriorities)));

	// Words given by hand replace the built table as a whole; they are copied as numbers, so none
	// of them is written as a pointer.
	if (!a_rSpec.m_vecAnimation.empty())
		Name("PlomAnimationProperties", WriteWords(a_rImage, a_rSpec.m_vecAnimation.data(), a_rSpec.m_vecAnimation.size()));
	else
		Name("PlomAnimationProperties", WritePlomAnimationTable(a_rImage, a_rSpec.m_oAnimation));

	for (const auto& rSymbol : PlomPropertiesSpec::ColourSymbols()) {
		const auto it = a_rSpec.m_mapColours.find(rSymbol.first);
		a_rImage.Align(4);
		const uint32_t uiMap = a_rImage.Size();
		for (uint32_t c = 0; c < rSymbol.second; c++) {
			// A symbol missing from the map, or with too few colours, is filled up with zeros, and
			// colours past the length are ignored. The map keeps its size in the file either way.
			const bool bGiven = it != a_rSpec.m_mapColours.end() && c < it->second.size();
			a_rImage.AppendWord(bGiven ? Stored(it->second[c]) : 0);
		}
		Name(rSymbol.first.c_str(), uiMap);
	}
	return uiCommon;
}

} // namespace VarenFormats
