/*
 * Turns the bytes of an event project into plain descriptions and refuses the whole file at the
 * first fault. Read checks the header and the bounds of the tables, then walks the categories and
 * the groups, and ReadEvent fills in each event with its samples and parameters. Groups and events
 * store only counts, so entries are handed out in file order by running cursors, which must end
 * exactly at the ends of their tables. Failures go through Refuse, which empties the project,
 * keeps the reason and hands back the code.
 */
#include "platform/sound/KitProjectFile.h"

#include <cmath>
#include <initializer_list>

#include "platform/sound/KitLog.h"

namespace SoundKit {

// The header's tables, checked to lie in the file, and the next unread sample and parameter
// (events take theirs one after another).
struct KitProjectFile::Tables
{
	explicit Tables(const KitByteView& a_rView) : m_rView(a_rView) {}

	// Held by reference, so the view must outlive the tables; both are locals of one Read call.
	const KitByteView& m_rView;
	uint32_t m_uiStrings = 0, m_uiStringsSize = 0;
	uint32_t m_uiCategoryCount = 0, m_uiCategories = 0;
	uint32_t m_uiGroupCount = 0, m_uiGroups = 0;
	uint32_t m_uiEventCount = 0, m_uiEvents = 0;
	uint32_t m_uiSampleCount = 0, m_uiSamples = 0;
	uint32_t m_uiParameterCount = 0, m_uiParameters = 0;
	// Neither cursor passes its table's count, because each batch is checked against what is left
	// before it is taken. That keeps the unsigned "count - next" from wrapping.
	uint32_t m_uiNextSample = 0, m_uiNextParameter = 0;

	// a_uiField is the file position of the word that refers to the name, not the name's own
	// position; the caller must already know that this word lies inside the file.
	int Name(uint64_t a_uiField, std::string& a_rOut) const
	{
		return m_rView.Name(m_uiStrings, m_uiStringsSize, m_rView.Word(a_uiField), a_rOut);
	}
};

namespace {

// Needed beside the range tests because comparisons with NaN are false: a NaN volume would pass
// "volume < 0" unnoticed.
bool KitProjectFinite(std::initializer_list<float> a_lstValues)
{
	for (float fValue : a_lstValues)
		if (!std::isfinite(fValue))
			return false;
	return true;
}

} // namespace

// Leaves the reason alone; Read resets it separately at the start of a parse.
void KitProjectFile::Clear()
{
	m_strName.clear();
	m_vecCategories.clear();
	m_vecGroups.clear();
}

int KitProjectFile::Refuse(int a_iCode, const std::string& a_rReason)
{
	Clear();
	m_strReason = a_rReason;
	FMOD::KitReport(FMOD_LOGLEVEL_DETAIL, "Sound kit: event project refused (%d): %s\n", a_iCode, a_rReason.c_str());
	return a_iCode;
}

int KitProjectFile::Read(const uint8_t* a_pData, size_t a_uiSize)
{
	Clear();
	m_strReason.clear();
	const KitByteView oView(a_pData, a_uiSize);
	// Must precede the header reads below: the last field sits at byte 56 and ends at 60, the
	// header size.
	if (!oView.Holds(0, 1, HEADER_SIZE))
		return Refuse(KIT_FILE_END, "file shorter than the header");
	if (oView.Word(0) != MAGIC)
		return Refuse(KIT_FILE_INVALID, "not an event project (wrong magic)");
	if (oView.Word(4) != VERSION)
		return Refuse(KIT_FILE_INVALID, "unknown version " + std::to_string(oView.Word(4)));

	Tables oTables(oView);
	oTables.m_uiStrings = oView.Word(12);
	oTables.m_uiStringsSize = oView.Word(16);
	oTables.m_uiCategoryCount = oView.Word(20);
	oTables.m_uiCategories = oView.Word(24);
	oTables.m_uiGroupCount = oView.Word(28);
	oTables.m_uiGroups = oView.Word(32);
	oTables.m_uiEventCount = oView.Word(36);
	oTables.m_uiEvents = oView.Word(40);
	oTables.m_uiSampleCount = oView.Word(44);
	oTables.m_uiSamples = oView.Word(48);
	oTables.m_uiParameterCount = oView.Word(52);
	oTables.m_uiParameters = oView.Word(56);
	const struct
	{
		const char* m_szName;
		uint32_t m_uiOffset, m_uiCount, m_uiEntrySize;
	} aTables[] = {
	    {"string table", oTables.m_uiStrings, oTables.m_uiStringsSize, 1},
	    {"category table", oTables.m_uiCategories, oTables.m_uiCategoryCount, CATEGORY_SIZE},
	    {"group table", oTables.m_uiGroups, oTables.m_uiGroupCount, GROUP_SIZE},
	    {"event table", oTables.m_uiEvents, oTables.m_uiEventCount, EVENT_SIZE},
	    {"sample table", oTables.m_uiSamples, oTables.m_uiSampleCount, SAMPLE_SIZE},
	    {"parameter table", oTables.m_uiParameters, oTables.m_uiParameterCount, PARAMETER_SIZE},
	};
	// This one pass covers the later entry reads, which do no bounds checks of their own, and
	// limits the counts before vectors are sized from them. Three 8-byte categories at offset 60,
	// for example, need bytes 60 to 83.
	for (const auto& rTable : aTables)
		if (!oView.Holds(rTable.m_uiOffset, rTable.m_uiCount, rTable.m_uiEntrySize))
			return Refuse(KIT_FILE_END, std::string(rTable.m_szName) + " runs past the end (" +
			                                std::to_string(rTable.m_uiCount) + " entries)");

	std::string strName;
	if (oTables.Name(8, strName) != KIT_FILE_OK)
		return Refuse(KIT_FILE_END, "project name outside the string table or without an end");

	std::vector<KitCategory> vecCategories(oTables.m_uiCategoryCount);
	for (uint32_t i = 0; i < oTables.m_uiCategoryCount; ++i) {
		const uint64_t uiEntry = oTables.m_uiCategories + uint64_t(i) * CATEGORY_SIZE;
		if (oTables.Name(uiEntry, vecCategories[i].m_strName) != KIT_FILE_OK)
			return Refuse(KIT_FILE_END, "category " + std::to_string(i) + ": name outside the string table or without an end");
		vecCategories[i].m_fVolume = oView.Float(uiEntry + 4);
		if (!KitProjectFinite({vecCategories[i].m_fVolume}) || vecCategories[i].m_fVolume < 0.0f)
			return Refuse(KIT_FILE_INVALID, "category \"" + vecCategories[i].m_strName + "\": bad volume");
	}
	// Stored before the groups are read; if a group or event is refused later, Refuse clears the
	// categories again.
	m_vecCategories = std::move(vecCategories);

	std::vector<KitGroupDesc> vecGroups(oTables.m_uiGroupCount);
	// Groups take consecutive runs of the event table: counts of 2 and 3 give events 0-1 to the
	// first group and 2-4 to the second.
	uint32_t uiNextEvent = 0;
	for (uint32_t i = 0; i < oTables.m_uiGroupCount; ++i) {
		const uint64_t uiEntry = oTables.m_uiGroups + uint64_t(i) * GROUP_SIZE;
		KitGroupDesc& rGroup = vecGroups[i];
		if (oTables.Name(uiEntry, rGroup.m_strPath) != KIT_FILE_OK)
			return Refuse(KIT_FILE_END, "group " + std::to_string(i) + ": path outside the string table or without an end");
		const uint32_t uiEvents = oView.Word(uiEntry + 4);
		// Compared with the remainder rather than by adding, since uiNextEvent + uiEvents could
		// overflow 32 bits and slip past the test.
		if (uiEvents > oTables.m_uiEventCount - uiNextEvent)
			return Refuse(KIT_FILE_INVALID, "group \"" + rGroup.m_strPath + "\": " + std::to_string(uiEvents) +
			                                    " events, more than the event table has left");
		rGroup.m_vecEvents.resize(uiEvents);
		// ReadEvent has already called Refuse when it fails, so its code is passed on as it is.
		for (KitEventDesc& rEvent : rGroup.m_vecEvents)
			if (int iResult = ReadEvent(oTables, uiNextEvent++, rEvent); iResult != KIT_FILE_OK)
				return iResult;
	}
	// Leftover entries mean the counts disagree with the tables, so the file is refused even
	// though each entry read was valid.
	if (uiNextEvent != oTables.m_uiEventCount || oTables.m_uiNextSample != oTables.m_uiSampleCount ||
	    oTables.m_uiNextParameter != oTables.m_uiParameterCount)
		return Refuse(KIT_FILE_INVALID, "the groups and events do not use up the event, sample and parameter tables");
	m_vecGroups = std::move(vecGroups);
	m_strName = std::move(strName);
	return KIT_FILE_OK;
}

// Expects an index below the event count and calls in table order, because each call takes the
// next samples and parameters from the shared cursors.
int KitProjectFile::ReadEvent(Tables& a_rTables, uint32_t a_uiIndex, KitEventDesc& a_rEvent)
{
	const KitByteView& rView = a_rTables.m_rView;
	const uint64_t uiEntry = a_rTables.m_uiEvents + uint64_t(a_uiIndex) * EVENT_SIZE;
	if (a_rTables.Name(uiEntry, a_rEvent.m_strName) != KIT_FILE_OK)
		return Refuse(KIT_FILE_END, "event " + std::to_string(a_uiIndex) + ": name outside the string table or without an end");
	const std::string strWhere = "event \"" + a_rEvent.m_strName + "\": ";

	const uint32_t uiSamples = rView.Word(uiEntry + 4);
	if (uiSamples > a_rTables.m_uiSampleCount - a_rTables.m_uiNextSample)
		return Refuse(KIT_FILE_INVALID, strWhere + "more samples than the sample table has left");
	a_rEvent.m_vecSamples.resize(uiSamples);
	for (KitSampleRef& rSample : a_rEvent.m_vecSamples) {
		const uint64_t uiSample = a_rTables.m_uiSamples + uint64_t(a_rTables.m_uiNextSample++) * SAMPLE_SIZE;
		if (a_rTables.Name(uiSample, rSample.m_strBank) != KIT_FILE_OK ||
		    a_rTables.Name(uiSample + 4, rSample.m_strSubSound) != KIT_FILE_OK)
			return Refuse(KIT_FILE_END, strWhere + "sample name outside the string table or without an end");
	}

	const uint32_t uiFlags = rView.Word(uiEntry + 8);
	// The known bits are 1 and 2, so values 0 to 3 pass and 4 is refused rather than ignored.
	if ((uiFlags & ~(FLAG_LOOP | FLAG_3D)) != 0)
		return Refuse(KIT_FILE_INVALID, strWhere + "unknown flags " + std::to_string(uiFlags));
	a_rEvent.m_bLoop = (uiFlags & FLAG_LOOP) != 0;
	a_rEvent.m_b3D = (uiFlags & FLAG_3D) != 0;
	a_rEvent.m_fVolume = rView.Float(uiEntry + 12);
	a_rEvent.m_fPitch = rView.Float(uiEntry + 16);
	a_rEvent.m_fMinDistance = rView.Float(uiEntry + 20);
	a_rEvent.m_fMaxDistance = rView.Float(uiEntry + 24);
	// Zero volume and equal distances are accepted, but pitch must be above zero.
	if (!KitProjectFinite({a_rEvent.m_fVolume, a_rEvent.m_fPitch, a_rEvent.m_fMinDistance, a_rEvent.m_fMaxDistance}) ||
	    a_rEvent.m_fVolume < 0.0f || a_rEvent.m_fPitch <= 0.0f || a_rEvent.m_fMinDistance < 0.0f ||
	    a_rEvent.m_fMaxDistance < a_rEvent.m_fMinDistance)
		return Refuse(KIT_FILE_INVALID, strWhere + "volume, pitch or distances out of range");
	a_rEvent.m_iMaxPlaybacks = int32_t(rView.Word(uiEntry + 28));
	if (a_rEvent.m_iMaxPlaybacks < 1 || a_rEvent.m_iMaxPlaybacks > MAX_PLAYBACKS_LIMIT)
		return Refuse(KIT_FILE_INVALID, strWhere + "max playbacks " + std::to_string(a_rEvent.m_iMaxPlaybacks) + " out of 1..127");
	a_rEvent.m_iCategory = int32_t(rView.Word(uiEntry + 32));
	// The count is widened to a signed type so that -1, the master category, stays below it;
	// compared as unsigned it would become 4294967295 and be refused. With three categories, -1 to
	// 2 pass.
	if (a_rEvent.m_iCategory < KIT_CATEGORY_MASTER || a_rEvent.m_iCategory >= int64_t(a_rTables.m_uiCategoryCount))
		return Refuse(KIT_FILE_INVALID, strWhere + "category " + std::to_string(a_rEvent.m_iCategory) + " out of range");

	const uint32_t uiParameters = rView.Word(uiEntry + 36);
	if (uiParameters > a_rTables.m_uiParameterCount - a_rTables.m_uiNextParameter)
		return Refuse(KIT_FILE_INVALID, strWhere + "more parameters than the parameter table has left");
	a_rEvent.m_vecParameters.resize(uiParameters);
	for (KitParameterDesc& rParameter : a_rEvent.m_vecParameters) {
		const uint64_t uiParameter = a_rTables.m_uiParameters + uint64_t(a_rTables.m_uiNextParameter++) * PARAMETER_SIZE;
		if (a_rTables.Name(uiParameter, rParameter.m_strName) != KIT_FILE_OK)
			return Refuse(KIT_FILE_END, strWhere + "parameter name outside the string table or without an end");
		rParameter.m_fMin = rView.Float(uiParameter + 4);
		rParameter.m_fMax = rView.Float(uiParameter + 8);
		// A range whose two ends are equal is accepted; only a reversed or non-finite one is
		// refused.
		if (!KitProjectFinite({rParameter.m_fMin, rParameter.m_fMax}) || rParameter.m_fMax < rParameter.m_fMin)
			return Refuse(KIT_FILE_INVALID, strWhere + "parameter \"" + rParameter.m_strName + "\": bad range");
	}
	a_rEvent.m_uiFadeOutMs = rView.Word(uiEntry + 40);
	return KIT_FILE_OK;
}

} // namespace SoundKit
