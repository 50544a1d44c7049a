/*
 * Checks how the hero's animation table is read in place from a container, refused when it is
 * malformed, and given its sequence ids from a skeleton. Load writes a properties file with the
 * table under its own symbol, lets a test patch the finished image, and loads it through the
 * container. Reading comes first and leaves the ids at -1; ResolveIds then fills one list at a
 * time by name. The properties point into the container's memory, so they are unloaded before the
 * container goes away.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/PlomPropertiesWriter.h"

using VarenFormats::PlomAnimationRun;
using VarenFormats::PlomAnimationTableLayout;
using VarenFormats::PlomAnimationTableSpec;
using VarenFormats::RecordImage;

namespace {

// A skeleton with named sequences and no bones: what resolving ids reads. Sequence i is named
// a_vecNames[i]; names ending in "_eyes" are overlays.
class NamedSkeleton
{
public:
	// The sequences keep pointers into the strings of m_vecNames, which is why the names are
	// copied into the object first and neither vector is changed afterwards.
	explicit NamedSkeleton(const std::vector<std::string>& a_vecNames) : m_vecNames(a_vecNames)
	{
		m_vecSequences.resize(m_vecNames.size());
		for (size_t i = 0; i < m_vecNames.size(); i++) {
			m_vecSequences[i].m_szName = m_vecNames[i].c_str();
			// The length check keeps a sequence named just "_eyes" from counting as the overlay of
			// a record without a name.
			const bool bEyes = m_vecNames[i].size() > 5 && m_vecNames[i].ends_with("_eyes");
			m_vecSequences[i].m_uiFlags = bEyes ? Varen::TSkeletonSequence::FLAG_OVERLAY : 0;
		}
		m_oSkeleton.m_iSequenceCount = TINT16(m_vecSequences.size());
		m_oSkeleton.m_SkeletonSequences = m_vecSequences.data();
	}
	// The array belongs to the vector. m_oSkeleton is declared last and so destroyed first, and by
	// then it must no longer point at memory it does not own.
	~NamedSkeleton() { m_oSkeleton.m_SkeletonSequences = nullptr; }
	const Varen::TSkeleton* Get() const { return &m_oSkeleton; }

private:
	std::vector<std::string> m_vecNames;
	std::vector<Varen::TSkeletonSequence> m_vecSequences;
	Varen::TSkeleton m_oSkeleton;
};

class APlomAnimationTableTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}
	void TearDown() override
	{
		// Runs before the members are destroyed, while the container that the properties point
		// into still exists.
		APlomProperties::Unload();
	}

	// Loads the hero's properties with this table, broken afterwards by a_fnPatch.
	PlomAnimationProperties* Load(const PlomAnimationTableSpec& a_rTable,
	                              const std::function<void(RecordImage&, const PlomAnimationTableLayout&)>& a_fnPatch = {})
	{
		VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
		// The default writer would add an animation table of its own. Leaving that symbol out
		// makes the one written below the only one.
		oSpec.m_setOmit.insert(APlomProperties::SYMBOL_Animation);
		RecordImage oImage;
		oImage.AppendWord(7);
		VarenFormats::WritePlomProperties(oImage, oSpec);
		PlomAnimationTableLayout oLayout;
		const uint32_t uiRoot = VarenFormats::WritePlomAnimationTable(oImage, a_rTable, &oLayout);
		oImage.Symbol(APlomProperties::SYMBOL_Animation, uiRoot);
		// Patches come after the table and its symbol are written, when the layout knows every
		// offset, and before the image is added as a file.
		if (a_fnPatch) a_fnPatch(oImage, oLayout);
		m_oFiles.Add("props.vrb", oImage);
		// The case loop calls this repeatedly with the same container object, so the previous file
		// is closed before the next is loaded.
		m_oVRB.Close();
		EXPECT_EQ(m_oVRB.Load("props.vrb", 0), Varen::TVRB::ERROR_OK);
		// A refused table must not fail the whole load. Callers learn of it from the null that
		// GetAnimationProperties then returns.
		EXPECT_TRUE(APlomProperties::Load(&m_oVRB)) << "a bad table leaves the other properties loaded";
		return APlomProperties::GetAnimationProperties();
	}

	bool LoggedError(const std::string& a_strText) const
	{
		for (const auto& rEntry : m_oLog.Lines())
			if (rEntry.m_iLevel == 2 && rEntry.m_strMessage.find(a_strText) != std::string::npos) return true;
		return false;
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	VarenTest::LogCapture m_oLog;
};

TEST_F(APlomAnimationTableTest, TheWrittenTableIsReadInPlaceWithItsIdsUnset)
{
	const PlomAnimationTableSpec oSpec = VarenFormats::DefaultPlomAnimationTable();
	PlomAnimationProperties* pTable = Load(oSpec);
	ASSERT_NE(pTable, nullptr);
	// A good table is accepted without a single log line, so a line in the other tests comes from
	// what they broke.
	EXPECT_TRUE(m_oLog.Lines().empty());
	EXPECT_EQ(pTable->m_oCommon.m_iCount, 38);
	EXPECT_STREQ(pTable->m_pGeneral->m_pSlots.Get()[4].m_szName, "Ball");
	// Slot 28 is the last of the 29 general slots.
	EXPECT_STREQ(pTable->m_pGeneral->m_pSlots.Get()[28].m_szName, "BrakeLoop");
	EXPECT_EQ(pTable->m_pGeneral->m_oDefeat.m_iCount, 2);
	EXPECT_EQ(pTable->m_pGeneral->m_oDefeat.m_pAnims->m_uiFlags, PlomAnimation::FLAG_ANGEREDEYES);
	EXPECT_STREQ(pTable->m_pTable->m_pOther.Get()[6].m_szName, "LevelExit");
	EXPECT_EQ(pTable->m_pTable->m_oLevelStart.m_iCount, 3);
	EXPECT_STREQ(pTable->m_pTable->m_apSets[APlomAnimationTable::SET_PaintCivilianCar].Get()[2].m_szName, "Paint_Idle");
	// A challenge set may be absent: its null pointer is accepted, unlike that of the general
	// slots.
	EXPECT_EQ(pTable->m_pTable->m_apSets[APlomAnimationTable::SET_Combat].Get(), nullptr);
	EXPECT_EQ(pTable->m_pTable->m_iNumLandmarkAnims, 2);
	EXPECT_STREQ(pTable->m_pShield->m_pAnims.Get()[2].m_szName, "Shield_Off");
	for (const PlomAnimationList* pList : {&pTable->m_oCommon, &pTable->m_oSP, &pTable->m_oMP}) {
		for (TINT i = 0; i < pList->m_iCount; i++) {
			// -1 means not resolved. Both ids have it in every record of all three lists until
			// ResolveIds is called.
			EXPECT_EQ(pList->m_pAnims.Get()[i].m_iAnim, -1);
			EXPECT_EQ(pList->m_pAnims.Get()[i].m_iEyeOLay, -1);
			EXPECT_FLOAT_EQ(pList->m_pAnims.Get()[i].m_fSpeed, 1.0f);
		}
	}
	EXPECT_EQ(VarenFormats::PlomAnimationNames(oSpec).size(), 69u);
}

TEST_F(APlomAnimationTableTest, ABadTableIsRefusedWithAnErrorAndNothingElse)
{
	using Spec = PlomAnimationTableSpec;
	using Patch = std::function<void(RecordImage&, const PlomAnimationTableLayout&)>;
	struct Case
	{
		const char* m_szName;
		// Changes the description before it is written, for counts and positions the writer can
		// express. m_fnPatch changes the written bytes, for pointers and counts it would not
		// produce.
		std::function<void(Spec&)> m_fnEdit;
		Patch m_fnPatch;
		const char* m_szError;
	};
	// Offsets inside the blocks, as laid out in the file.
	const uint32_t GENERAL_SLOTS = 40, TABLE_SETS = 36, ROOT_COMMON = 12, ROOT_SP_COUNT = 24;
	// The spec edits work by arithmetic too: general slots from record 10 would need 10 + 29 = 39
	// records where the common list has 38, and a shield block starting at 1 leaves two records of
	// the three it needs.
	const std::vector<Case> vecCases = {
	    {"general slots running past their list",
	     [](Spec& s) { s.m_oGeneralSlots.m_iFirst = 10; }, {}, "general slots 29 records do not lie"},
	    {"general slots between two records",
	     {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     // Four bytes on is still inside the list but not at the start of a 16-byte record, so
		     // a range check alone would let it pass.
		     i.PatchPointer(l.m_uiGeneral + GENERAL_SLOTS, l.m_auiLists[0] + 4);
	     }, "general slots"},
	    {"no general slots", {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     i.PatchPointer(l.m_uiGeneral + GENERAL_SLOTS, RecordImage::NULL_TARGET);
	     }, "general slots 29 records are missing"},
	    {"a set pointing at the root", {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     // The second set pointer. The root is inside the container but in none of the record
		     // lists, and that is what a set is checked against.
		     i.PatchPointer(l.m_uiTable + TABLE_SETS + 4, l.m_uiRoot);
	     }, "challenge set"},
	    {"a set of the multiplayer list's three records",
	     [](Spec& s) { s.m_aSets[2] = PlomAnimationRun{Spec::LIST_MP, 0, 0}; }, {}, "challenge set"},
	    {"a fidget count past its list",
	     [](Spec& s) { s.m_aGeneralLists[0].m_iCount = 38; }, {}, "fidget list"},
	    {"a negative recoil count",
	     [](Spec& s) { s.m_aGeneralLists[1].m_iCount = -1; }, {}, "recoil list -1 is a negative count"},
	    {"a level-start list in no record list",
	     {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     i.PatchPointer(l.m_uiTable + 20, l.m_uiGeneral);
	     }, "level-start list"},
	    {"landmark records past their count",
	     [](Spec& s) { s.m_oLandmarks.m_iCount = 40; }, {}, "landmark list"},
	    {"a shield block of two records left",
	     [](Spec& s) { s.m_oShield.m_iFirst = 1; }, {}, "shield block"},
	    {"a single-player count past the container",
	     {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     // 0x100000 is 1048576 records, the number the message has to show.
		     i.PatchWord(l.m_uiRoot + ROOT_SP_COUNT, 0x100000);
	     }, "single-player list 1048576 records run outside the container"},
	    {"a negative common count",
	     [](Spec& s) { s.m_aiListCounts[0] = -3; }, {}, "common list -3 is a negative count"},
	    {"common records running off the container",
	     {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     // Only the 16 bytes of one record remain in the container for a count of 38.
		     i.PatchPointer(l.m_uiRoot + ROOT_COMMON, i.Size() - 16);
	     }, "common list 38 records run outside the container"},
	    {"a name that is no text of the container",
	     {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     // Records are 16 bytes long and begin with the name pointer, so this is the name of
		     // record 1, the number in the message.
		     i.PatchPointer(l.m_auiLists[1] + 16, RecordImage::NULL_TARGET);
	     }, "single-player list 1 has a name"},
	    // Ids are written into the lists: what else the table reads must lie elsewhere.
	    {"a general block over the common records", {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     // Writing the ids of the common records would change the general block laid over
		     // them.
		     i.PatchPointer(l.m_uiRoot, l.m_auiLists[0] + 16);
	     }, "a block lies inside the record lists"},
	    {"a name inside the record lists", {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     // The name of record 0 is pointed into the record itself, where resolving would write
		     // over the text.
		     i.PatchPointer(l.m_auiLists[2], l.m_auiLists[2] + 8);
	     }, "multiplayer list 0 has a name inside the record lists"},
	    {"no general block", {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     i.PatchPointer(l.m_uiRoot, RecordImage::NULL_TARGET);
	     }, "the general block is missing"},
	    {"a table block cut short", {}, [&](RecordImage& i, const PlomAnimationTableLayout& l) {
		     i.PatchPointer(l.m_uiRoot + 4, i.Size() - 8);
	     }, "the table block is missing or cut short"},
	};
	for (const Case& rCase : vecCases) {
		// Starts each case with an empty log, or an error left by the case before could satisfy
		// this one.
		m_oLog.Clear();
		Spec oSpec = VarenFormats::DefaultPlomAnimationTable();
		if (rCase.m_fnEdit) rCase.m_fnEdit(oSpec);
		EXPECT_EQ(Load(oSpec, rCase.m_fnPatch), nullptr) << rCase.m_szName;
		EXPECT_TRUE(LoggedError(rCase.m_szError)) << rCase.m_szName << ": " << (m_oLog.Lines().empty() ? "" : m_oLog.Lines()[0].m_strMessage);
		// The refusal is limited to the table; the other properties stay usable.
		EXPECT_TRUE(APlomProperties::IsLoaded()) << rCase.m_szName;
	}
}

TEST_F(APlomAnimationTableTest, ARootCutShortIsRefused)
{
	VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	oSpec.m_setOmit.insert(APlomProperties::SYMBOL_Animation);
	RecordImage oImage;
	VarenFormats::WritePlomProperties(oImage, oSpec);
	// Three words at the end of the container, where the root needs nine.
	oImage.Align(16);
	// AppendWord gives the offset of the word it adds, so the symbol points at the first of the
	// three. That leaves 12 bytes for a root of 36, and the check has to come before any of its
	// pointers is read.
	oImage.Symbol(APlomProperties::SYMBOL_Animation, oImage.AppendWord(0));
	oImage.AppendWord(0);
	oImage.AppendWord(0);
	m_oFiles.Add("props.vrb", oImage);
	ASSERT_EQ(m_oVRB.Load("props.vrb", 0), Varen::TVRB::ERROR_OK);
	ASSERT_TRUE(APlomProperties::Load(&m_oVRB));
	EXPECT_EQ(APlomProperties::GetAnimationProperties(), nullptr);
	EXPECT_TRUE(LoggedError("the root record is cut short"));
}

TEST_F(APlomAnimationTableTest, ResolvingFillsIdsAndLeavesMissingSequencesUnset)
{
	PlomAnimationTableSpec oSpec = VarenFormats::DefaultPlomAnimationTable();
	PlomAnimationProperties* pTable = Load(oSpec);
	ASSERT_NE(pTable, nullptr);
	// Every common record and its overlay but "Run", whose overlay is no overlay; "Ball" has none.
	std::vector<std::string> vecNames;
	for (const auto& rRecord : oSpec.m_avecLists[PlomAnimationTableSpec::LIST_Common]) {
		// Both the sequence and the overlay of "Run" are left out, which makes it the one record
		// without a base sequence.
		if (rRecord.m_strName == "Run") continue;
		vecNames.push_back(rRecord.m_strName);
		if (rRecord.m_strName != "Ball") vecNames.push_back(rRecord.m_strName + "_eyes");
	}
	NamedSkeleton oSkeleton(vecNames);
	const PlomAnimation* pSlots = pTable->m_pGeneral->m_pSlots;
	{
		// Without eye checks only the missing base sequence is reported.
		VarenTest::AssertCapture oCapture;
		APlomAnimationTable::ResolveIds(oSkeleton.Get(), pTable->m_oCommon, TFALSE);
		// The missing overlay of "Ball" must not be reported here, so the count is exactly one.
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_TRUE(oCapture.Saw("m_iAnim >= 0"));
	}
	EXPECT_EQ(pSlots[0].m_iAnim, 0);
	EXPECT_EQ(pSlots[0].m_iEyeOLay, 1);
	EXPECT_EQ(pSlots[1].m_iAnim, -1);
	EXPECT_EQ(pSlots[1].m_iEyeOLay, -1);
	// "Idle" takes sequences 0 and 1, "Run" none, and slots 2 and 3 take 2 to 5, which puts "Ball"
	// at 6.
	EXPECT_EQ(pSlots[4].m_iAnim, 6);
	EXPECT_EQ(pSlots[4].m_iEyeOLay, -1);
	{
		VarenTest::AssertCapture oCapture;
		// Resolving the same list again is allowed. With eye checks on, the missing overlay of
		// "Ball" is now reported as well.
		APlomAnimationTable::ResolveIds(oSkeleton.Get(), pTable->m_oCommon, TTRUE);
		EXPECT_TRUE(oCapture.Saw("m_iEyeOLay >= 0"));
	}
	// The single-player list is resolved on its own.
	EXPECT_EQ(pTable->m_pTable->m_pOther->m_iAnim, -1);
}

TEST_F(APlomAnimationTableTest, SequencesFromNumber256OnAreNotGivenToRecords)
{
	PlomAnimationTableSpec oSpec = VarenFormats::DefaultPlomAnimationTable();
	PlomAnimationProperties* pTable = Load(oSpec);
	ASSERT_NE(pTable, nullptr);
	std::vector<std::string> vecNames;
	// Fillers take the numbers 0 to 254, so "Idle" is 255, the last one a record can be given,
	// "Idle_eyes" is 256 and "Run" is 257.
	for (TINT i = 0; i < 255; i++) vecNames.push_back("Filler" + std::to_string(i));
	vecNames.push_back("Idle");
	vecNames.push_back("Idle_eyes");
	vecNames.push_back("Run");
	NamedSkeleton oSkeleton(vecNames);
	VarenTest::AssertCapture oCapture;
	APlomAnimationTable::ResolveIds(oSkeleton.Get(), pTable->m_oCommon, TFALSE);
	const PlomAnimation* pSlots = pTable->m_pGeneral->m_pSlots;
	EXPECT_EQ(pSlots[0].m_iAnim, 255);
	// The overlay exists under the right name but its number is too high, so the record keeps -1
	// as if it were missing, while its base sequence still works.
	EXPECT_EQ(pSlots[0].m_iEyeOLay, -1);
	EXPECT_EQ(pSlots[1].m_iAnim, -1);
	// The log tells a sequence with too high a number apart from one that the model lacks.
	EXPECT_TRUE(LoggedError("sequence [Run] is number 257"));
}

} // namespace
