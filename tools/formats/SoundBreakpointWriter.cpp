/*
 * Flattens a tree of models, sequences and break points into one table per level, linked by
 * pointers, with names replaced by 16-bit indices into a shared table. The tree is walked once to
 * collect the names and then once per level to write the tables; these walks must keep the same
 * order, since parent fields are matched to their children by position. A pointer field is written
 * as null and patched when its target's offset is known. The malformed files start from a fresh
 * copy of the basic image and use the offsets reported by the writer to find the field to damage.
 */
#include "tools/formats/SoundBreakpointWriter.h"

#include <cmath>
#include <map>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

// Numbers names in the order they are first seen. The map finds a known name and the vector keeps
// the order for writing, so both must grow together.
class SoundBreakpointNames
{
public:
	uint16_t Index(const std::string& a_strName)
	{
		if (a_strName.empty()) return uint16_t(SOUNDBREAKPOINT_NAME_NONE);
		auto it = m_mapIndex.find(a_strName);
		if (it != m_mapIndex.end()) return it->second;
		// The size before the push is the new name's position. The basic data gives hero.txs 0,
		// Walk 1, plom_sfx_03 2 and SFX/PLOM_SFX 3.
		const uint16_t uiIndex = uint16_t(m_vecNames.size());
		m_mapIndex.emplace(a_strName, uiIndex);
		m_vecNames.push_back(a_strName);
		return uiIndex;
	}
	const std::vector<std::string>& Names() const { return m_vecNames; }

private:
	std::map<std::string, uint16_t> m_mapIndex;
	std::vector<std::string> m_vecNames;
};

// Packs two 16-bit fields into a word; the low half comes first in the little-endian file.
// Halves(1, 4) is 0x00040001, stored as 01 00 04 00.
uint32_t SoundBreakpointHalves(uint16_t a_uiLow, uint16_t a_uiHigh)
{
	return uint32_t(a_uiLow) | uint32_t(a_uiHigh) << 16;
}

} // namespace

uint32_t WriteSoundBreakpoints(RecordImage& a_rImage, const std::vector<SoundBreakpointModelSpec>& a_rvecModels,
                               SoundBreakpointOffsets* a_pOffsets)
{
	// All names have to be known before anything is written, because the header holds their count
	// and the name table precedes the records. The Index calls further down then only look names
	// up; a name missed here would get an index past the end of the written table.
	SoundBreakpointNames oNames;
	for (const SoundBreakpointModelSpec& rModel : a_rvecModels) {
		oNames.Index(rModel.m_strName);
		for (const SoundBreakpointSequenceSpec& rSequence : rModel.m_vecSequences) {
			oNames.Index(rSequence.m_strName);
			for (const SoundBreakpointSpec& rBreakpoint : rSequence.m_vecBreakpoints) {
				oNames.Index(rBreakpoint.m_strEvent);
				oNames.Index(rBreakpoint.m_strGroup);
			}
		}
	}

	SoundBreakpointOffsets oOffsets;
	a_rImage.Align(16);
	oOffsets.m_uiHeader = a_rImage.AppendWord(SoundBreakpointHalves(uint16_t(a_rvecModels.size()), uint16_t(oNames.Names().size())));
	// These fields stay null when there are no models or no names.
	const uint32_t uiModelsField = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	const uint32_t uiNamesField = a_rImage.AppendPointer(RecordImage::NULL_TARGET);

	std::vector<uint32_t> vecTexts;
	// Texts differ in length, so they are written ahead of the pointer table, which must be
	// contiguous and is aligned after them.
	for (const std::string& rName : oNames.Names()) vecTexts.push_back(a_rImage.AppendText(rName));
	a_rImage.Align(4);
	oOffsets.m_uiNames = a_rImage.Size();
	for (uint32_t uiText : vecTexts) a_rImage.AppendPointer(uiText);
	if (!vecTexts.empty()) a_rImage.PatchPointer(uiNamesField, oOffsets.m_uiNames);

	oOffsets.m_uiModels = a_rImage.Size();
	std::vector<uint32_t> vecSequenceFields;
	for (const SoundBreakpointModelSpec& rModel : a_rvecModels) {
		// Element i is the offset of model i's pointer field, patched when its sequences are
		// written.
		vecSequenceFields.push_back(a_rImage.AppendPointer(RecordImage::NULL_TARGET));
		a_rImage.AppendWord(SoundBreakpointHalves(uint16_t(rModel.m_vecSequences.size()), oNames.Index(rModel.m_strName)));
	}
	if (!a_rvecModels.empty()) a_rImage.PatchPointer(uiModelsField, oOffsets.m_uiModels);

	oOffsets.m_uiSequences = a_rImage.Size();
	std::vector<uint32_t> vecBreakpointFields;
	for (size_t i = 0; i < a_rvecModels.size(); i++) {
		// The current end of the image is where this model's first sequence is about to go. A
		// model without sequences keeps its null pointer.
		if (!a_rvecModels[i].m_vecSequences.empty()) a_rImage.PatchPointer(vecSequenceFields[i], a_rImage.Size());
		for (const SoundBreakpointSequenceSpec& rSequence : a_rvecModels[i].m_vecSequences) {
			a_rImage.AppendWord(uint32_t(rSequence.m_vecBreakpoints.size()));
			vecBreakpointFields.push_back(a_rImage.AppendPointer(RecordImage::NULL_TARGET));
			// 0xFFFF is -1 as an int16, the unresolved sequence index.
			a_rImage.AppendWord(SoundBreakpointHalves(0xFFFF, oNames.Index(rSequence.m_strName)));
		}
	}

	oOffsets.m_uiBreakpoints = a_rImage.Size();
	// Counts sequences across all models, in the order vecBreakpointFields was filled. If the
	// first model has two sequences, the second model's first one is field 2. It must advance for
	// a sequence without break points too, or later pointers would land in the wrong entry.
	size_t uiField = 0;
	for (const SoundBreakpointModelSpec& rModel : a_rvecModels) {
		for (const SoundBreakpointSequenceSpec& rSequence : rModel.m_vecSequences) {
			if (!rSequence.m_vecBreakpoints.empty()) a_rImage.PatchPointer(vecBreakpointFields[uiField], a_rImage.Size());
			uiField++;
			for (const SoundBreakpointSpec& rBreakpoint : rSequence.m_vecBreakpoints) {
				a_rImage.AppendFloat(rBreakpoint.m_fMaxDistanceSq);
				a_rImage.AppendFloat(rBreakpoint.m_fMoment);
				a_rImage.AppendWord(SoundBreakpointHalves(rBreakpoint.m_uiFlags, oNames.Index(rBreakpoint.m_strEvent)));
				a_rImage.AppendWord(SoundBreakpointHalves(oNames.Index(rBreakpoint.m_strGroup), 0));
			}
		}
	}
	a_rImage.Symbol("Main", oOffsets.m_uiHeader);
	if (a_pOffsets != nullptr) *a_pOffsets = oOffsets;
	return oOffsets.m_uiHeader;
}

std::vector<uint8_t> MakeSoundBreakpointFile(const std::vector<SoundBreakpointModelSpec>& a_rvecModels)
{
	RecordImage oImage;
	WriteSoundBreakpoints(oImage, a_rvecModels);
	return oImage.ToVRB();
}

std::vector<SoundBreakpointModelSpec> MakeBasicSoundBreakpoints()
{
	// The braces follow the member order of SoundBreakpointSpec, in which the group comes before
	// the event. 10000 is the squared distance, 100 x 100.
	return {{"hero.txs", {{"Walk", {{10000.0f, 0.5f, 0x01, "SFX/PLOM_SFX", "plom_sfx_03"}}}}}};
}

namespace {

struct SoundBreakpointDamage
{
	const char* m_szName;
	void (*m_fnImage)(RecordImage&, const SoundBreakpointOffsets&);
};

// The offsets rely on the basic data having one model, one sequence, one break point and four
// names. A patched word holds two fields, so the undamaged half is written back with its old
// value: the name index 0 beside 0x7FFF is still hero.txs. Names + 4 is the second table entry,
// and cutting at break points + 8 leaves only the distance and the moment.
const SoundBreakpointDamage s_aSoundBreakpointDamage[] = {
    {"model count past the file", [](RecordImage& i, const SoundBreakpointOffsets& o) { i.PatchWord(o.m_uiHeader, SoundBreakpointHalves(0x7000, 4)); }},
    {"negative name count", [](RecordImage& i, const SoundBreakpointOffsets& o) { i.PatchWord(o.m_uiHeader, SoundBreakpointHalves(1, 0xFFFF)); }},
    {"name outside the file", [](RecordImage& i, const SoundBreakpointOffsets& o) { i.PatchPointer(o.m_uiNames + 4, i.Size()); }},
    {"sequence count past the file", [](RecordImage& i, const SoundBreakpointOffsets& o) { i.PatchWord(o.m_uiModels + 4, SoundBreakpointHalves(0x7FFF, 0)); }},
    {"negative break-point count", [](RecordImage& i, const SoundBreakpointOffsets& o) { i.PatchWord(o.m_uiSequences, 0xFFFFFFFFu); }},
    {"break-point count past the file", [](RecordImage& i, const SoundBreakpointOffsets& o) { i.PatchWord(o.m_uiSequences, 0x10000u); }},
    {"moment not a number", [](RecordImage& i, const SoundBreakpointOffsets& o) { i.PatchFloat(o.m_uiBreakpoints + 4, std::nanf("")); }},
    {"break points cut short", [](RecordImage& i, const SoundBreakpointOffsets& o) { i.Truncate(o.m_uiBreakpoints + 8); }},
};

} // namespace

std::vector<SoundBreakpointVariant> MakeMalformedSoundBreakpoints()
{
	std::vector<SoundBreakpointVariant> vecVariants;
	for (const SoundBreakpointDamage& rDamage : s_aSoundBreakpointDamage) {
		// A new image for each entry keeps one damage from carrying over into the next file.
		RecordImage oImage;
		SoundBreakpointOffsets oOffsets;
		WriteSoundBreakpoints(oImage, MakeBasicSoundBreakpoints(), &oOffsets);
		rDamage.m_fnImage(oImage, oOffsets);
		vecVariants.push_back({rDamage.m_szName, oImage.ToVRB()});
	}
	return vecVariants;
}

} // namespace VarenFormats
