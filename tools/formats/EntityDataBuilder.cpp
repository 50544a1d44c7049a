/*
 * Builds entity-type records and the state and pose tables that go with a type. Build works in two
 * passes: the first appends all records and their symbols, the second appends float runs and texts
 * and patches pointers to them into the records. The Make functions prepare types for it, turning
 * byte offsets into word indices. WriteTimedStates and WritePoseMap append their tables to an
 * image the caller supplies.
 */
#include "tools/formats/EntityDataBuilder.h"

#include <cstring>

namespace VarenFormats {

RecordImage EntityDataBuilder::Build() const
{
	RecordImage oImage;
	std::vector<uint32_t> vecRecords;
	for (const Type& rType : m_vecTypes) {
		// Room for the class and model pointers, so m_vecWords[0] lands at byte 8.
		uint32_t uiRecord = oImage.AppendZeros(8);
		for (uint32_t uiWord : rType.m_vecWords) oImage.AppendWord(uiWord);
		oImage.Symbol(rType.m_strType + "_data_EntityData", uiRecord);
		vecRecords.push_back(uiRecord);
	}
	for (const auto& rBlank : m_vecBlankRecords) oImage.Symbol(rBlank.first, oImage.AppendZeros(rBlank.second * 4));
	for (const auto& rWords : m_vecWordRecords) {
		// The symbol takes the current end of the image, which is where the first word goes next.
		oImage.Symbol(rWords.first, oImage.Size());
		for (uint32_t uiWord : rWords.second) oImage.AppendWord(uiWord);
	}
	for (size_t i = 0; i < m_vecTypes.size(); i++) {
		for (const auto& rFloats : m_vecTypes[i].m_vecFloatPointers) {
			oImage.Align(16);
			// The offset counts from the record's start and must fall on a word that m_vecWords
			// already reserves, or the patch would land outside the record.
			oImage.PatchPointer(vecRecords[i] + rFloats.first, oImage.AppendFloats(rFloats.second.data(), rFloats.second.size()));
		}
		oImage.PatchPointer(vecRecords[i], oImage.AppendText(m_vecTypes[i].m_strClass));
		// Without a model the zeros from the first pass remain as the null pointer.
		if (!m_vecTypes[i].m_strModel.empty())
			oImage.PatchPointer(vecRecords[i] + 4, oImage.AppendText(m_vecTypes[i].m_strModel));
	}
	return oImage;
}

EntityDataBuilder::Type MakePhysicsType(const std::string& a_strType, const std::string& a_strModel)
{
	constexpr uint32_t HEAD = 8;
	constexpr uint32_t MASS = 8;
	constexpr uint32_t MOTION_CODE = 72;
	constexpr uint32_t SIZE = 84;
	// (84 - 8) / 4 gives 19 words; the mass at byte 8 is word 0 and the motion code at byte 72 is
	// word 16.
	EntityDataBuilder::Type oType{a_strType, a_strType, a_strModel, std::vector<uint32_t>((SIZE - HEAD) / 4, 0), {}};
	const float fMass = 1.0f;
	std::memcpy(&oType.m_vecWords[(MASS - HEAD) / 4], &fMass, 4);
	oType.m_vecWords[(MOTION_CODE - HEAD) / 4] = 1;
	return oType;
}

EntityDataBuilder::Type MakeCivilianType(const std::string& a_strModel, float a_fWalkSpeed,
                                         const std::vector<float>& a_rvecHalfExtents)
{
	constexpr uint32_t HEAD = 8;
	constexpr uint32_t EXTENTS = 84;
	constexpr uint32_t WALK_SPEED = 88;
	EntityDataBuilder::Type oType = MakePhysicsType("ACiv", a_strModel);
	// Grows the 19 words to (92 - 8) / 4 = 21 before the speed is copied into word 20. Word 19, at
	// byte 84, stays zero until Build patches the extents pointer there.
	oType.m_vecWords.resize((WALK_SPEED + 4 - HEAD) / 4, 0);
	std::memcpy(&oType.m_vecWords[(WALK_SPEED - HEAD) / 4], &a_fWalkSpeed, 4);
	oType.m_vecFloatPointers.push_back({EXTENTS, a_rvecHalfExtents});
	return oType;
}

uint32_t WriteTimedStates(RecordImage& a_rImage, const std::string& a_strType, const std::vector<float>& a_rDurations)
{
	// Each state: duration, transitions pointer, transition count, default blend, flags.
	a_rImage.Align(4);
	const uint32_t uiStates = a_rImage.Size();
	for (float fDuration : a_rDurations) {
		a_rImage.AppendFloat(fDuration);
		a_rImage.AppendPointer(RecordImage::NULL_TARGET);
		a_rImage.AppendWord(0);
		a_rImage.AppendFloat(0.0f);
		a_rImage.AppendWord(0);
	}
	const uint32_t uiHeader = a_rImage.AppendPointer(uiStates);
	a_rImage.AppendWord(uint32_t(a_rDurations.size()));
	a_rImage.Symbol(a_strType + "_StateData_Main", uiHeader);
	return uiHeader;
}

uint32_t WritePoseMap(RecordImage& a_rImage, const std::string& a_strType, const std::vector<std::string>& a_rSequences)
{
	// A variant per state: sequence id (looked up at run time), threshold, name.
	a_rImage.Align(4);
	std::vector<std::pair<uint32_t, uint32_t>> vecVariants;
	for (size_t i = 0; i < a_rSequences.size(); i++) {
		const uint32_t uiVariant = a_rImage.AppendWord(uint32_t(-1));
		a_rImage.AppendFloat(1.0f);
		// Keeps the offset of the name field beside the variant's own, for the patch at the end.
		vecVariants.push_back({uiVariant, a_rImage.AppendPointer(RecordImage::NULL_TARGET)});
	}
	// Each state: pose index (none), speed, variant count, variants pointer.
	const uint32_t uiEntries = a_rImage.Size();
	for (const auto& [uiVariant, uiName] : vecVariants) {
		a_rImage.AppendWord(uint32_t(-1));
		a_rImage.AppendFloat(1.0f);
		a_rImage.AppendWord(1);
		a_rImage.AppendPointer(uiVariant);
	}
	const uint32_t uiHeader = a_rImage.AppendWord(uint32_t(a_rSequences.size()));
	a_rImage.AppendPointer(uiEntries);
	// Names come last because their lengths vary and would push the word tables off their
	// alignment.
	for (size_t i = 0; i < a_rSequences.size(); i++) a_rImage.PatchPointer(vecVariants[i].second, a_rImage.AppendText(a_rSequences[i]));
	a_rImage.Symbol(a_strType + "_PoseMap_Main", uiHeader);
	return uiHeader;
}

} // namespace VarenFormats
