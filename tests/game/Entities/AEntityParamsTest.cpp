/*
 * Checks how the getters of an entity's parameter block behave. Each test describes a block as a
 * list of builder parameters, and the fixture's Load turns it into a file, opens it and returns
 * the record of its single entity, on which the getters then run. The first test is a table whose
 * rows pair a block with a getter call, the expected answer as text and the assertion that must be
 * reported. The other two cover payloads found by type and a block that holds nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AEntityLoader.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace {

using Param = VarenFormats::PlacedEntityBuilder::Param;
using Builder = VarenFormats::PlacedEntityBuilder;
using Varen::TVector4;

constexpr const char* PARAMS_FILE_NAME = "params.vrb";

// One getter's answer in a form common to all of them, so that getters with different output types
// fit in one table column.
struct Result
{
	bool m_bFound;
	std::string m_strOutput;

	bool operator==(const Result& a_rOther) const
	{
		return m_bFound == a_rOther.m_bFound && m_strOutput == a_rOther.m_strOutput;
	}
};

// Lives in the same namespace as Result so that gtest finds it by argument-dependent lookup and
// prints a readable answer when a row fails.
std::ostream& operator<<(std::ostream& a_rStream, const Result& a_rResult)
{
	return a_rStream << (a_rResult.m_bFound ? "found " : "absent ") << a_rResult.m_strOutput;
}

// Joins the values with commas and cuts each to an int, so it suits whole numbers only: 2.5 would
// come out as "2".
std::string Floats(const float* a_pfValues, int a_iCount)
{
	std::string strOut;
	for (int i = 0; i < a_iCount; i++) strOut += (i ? "," : "") + std::to_string(int(a_pfValues[i]));
	return strOut;
}

// Getters hand back their outputs as text; "untouched" means the output kept its sentinel.
Result Int(const AEntityParams& a_rParams, const char* a_szKey)
{
	// A parameter that really held -999 would read as "untouched", so rows must avoid that value.
	TINT32 iValue = -999;
	bool bFound = a_rParams.GetInt(iValue, a_szKey);
	return {bFound, iValue == -999 ? "untouched" : std::to_string(iValue)};
}

Result String(const AEntityParams& a_rParams, const char* a_szKey)
{
	const TCHAR* szValue = nullptr;
	bool bFound = a_rParams.GetString(szValue, a_szKey);
	return {bFound, szValue == nullptr ? "untouched" : szValue};
}

// Only x is compared with the sentinel, so a row's vector must not start with -9. Passing the
// address of x relies on the four components lying one after another.
Result Vector(const AEntityParams& a_rParams, const char* a_szKey)
{
	TVector4 vValue(-9, -9, -9, -9);
	bool bFound = a_rParams.GetVector4(vValue, a_szKey);
	return {bFound, vValue.x == -9 ? "untouched" : Floats(&vValue.x, 4)};
}

// An array getter answers with a count, and a negative count means absent. An empty array is
// therefore found: it gives "0 given", against "-1 untouched" for a missing one.
template <class T>
Result Array(const AEntityParams& a_rParams, const char* a_szKey)
{
	// Only the address of this element matters. If the getter leaves the pointer alone, it still
	// points here, which a null start could not tell apart from a null handed back.
	static const T s_aSentinel[1] = {};
	const T* pData = s_aSentinel;
	TINT iCount;
	// The choice must be made at compile time, because each getter takes a pointer to its own
	// element type and the other calls would not compile for this T.
	if constexpr (std::is_same_v<T, TINT32>) iCount = a_rParams.GetInt32Array(a_szKey, pData);
	else if constexpr (std::is_same_v<T, TFLOAT>) iCount = a_rParams.GetFloatArray(a_szKey, pData);
	else iCount = a_rParams.GetVector4Array(a_szKey, pData);
	std::string strOut = std::to_string(iCount) + (pData == s_aSentinel ? " untouched" : " given");
	// A count of -1 skips the loop. The second condition keeps a positive count with an unchanged
	// pointer from reading past the one-element sentinel.
	for (int i = 0; i < iCount && pData != s_aSentinel; i++) {
		// Spaces part the elements and commas the components, as in "2 given 1,2,3,1 4,5,6,1".
		// Float elements are cut to ints here too.
		if constexpr (std::is_same_v<T, TVector4>) strOut += " " + Floats(&pData[i].x, 4);
		else strOut += " " + std::to_string(int(pData[i]));
	}
	return {iCount >= 0, strOut};
}

// One row of the getter table. A null m_szAssertion is a demand as well: the row then fails if any
// assertion is reported.
struct Case
{
	const char* m_szName;
	std::vector<Param> m_vecParams;
	std::function<Result(const AEntityParams&)> m_fnGet;
	Result m_oExpected;
	// Part of the expression of the assertion that must be reported, or null for none.
	const char* m_szAssertion;
	// Read as the entity loader reads, inside a file scope of the parameters' file.
	bool m_bScoped = true;
};

class AEntityParamsTest : public testing::Test
{
protected:
	// Builds a file with one entity holding these parameters and returns its record. The record
	// lies inside m_oVRB, so the reference holds only until the next call, which closes that file.
	const AEntityLoader::EntityData& Load(const std::vector<Param>& a_rParams)
	{
		Builder oBuilder;
		Builder::Entity oEntity;
		oEntity.m_strClass = "Thing";
		oEntity.m_vecParams = a_rParams;
		oBuilder.m_vecEntities.push_back(oEntity);
		m_oFiles.Add(PARAMS_FILE_NAME, oBuilder.Build());
		// The table test calls Load once per row on the same object, so the previous row's file
		// has to be closed first.
		m_oVRB.Close();
		// EXPECT is used because gtest's ASSERT macros return without a value and do not compile
		// in a function that returns one.
		EXPECT_EQ(m_oVRB.Load(PARAMS_FILE_NAME, 0), Varen::TVRB::ERROR_OK);
		const auto* pList = static_cast<const AEntityLoader::ParamList*>(m_oVRB.GetSymbol(AEntityLoader::LIST_SYMBOL));
		const AEntityLoader::EntityData& rRecord = pList->m_pEntities.Get()[0];
		EXPECT_TRUE(rRecord.IsContainedIn(m_oVRB));
		return rRecord;
	}

	// Declared before m_oVRB, so the files are destroyed after the container that was loaded from
	// them.
	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
};

TEST_F(AEntityParamsTest, GettersReadTheWordWhateverItsCodeAndFollowItOnlyInsideTheFile)
{
	const std::vector<uint32_t> vecItems = {4, 5};
	const Case aCases[] = {
		{"keys match without case", {Param::Text("idname", "auto_cam")}, [](auto& p) { return String(p, "IDName"); }, {true, "auto_cam"}, nullptr},
		{"the earliest duplicate answers", {Param::Int("Count", 1), Param::Int("COUNT", 2)}, [](auto& p) { return Int(p, "count"); }, {true, "1"}, nullptr},
		{"absent key", {Param::Int("Count", 1)}, [](auto& p) { return Int(p, "Other"); }, {false, "untouched"}, nullptr},
		{"sound id 3:18",
		 {Param::Int("IdleSoundID", 0x00030012)},
		 [](auto& p) {
			 // The group is the upper half of the word and the sound the lower half: 0x00030012
			 // gives 3 and 0x12, which is 18.
			 TINT16 iGroup = 0, iSound = 0;
			 bool bFound = p.GetSoundID(iGroup, iSound, "IdleSoundID");
			 return Result{bFound, std::to_string(iGroup) + ":" + std::to_string(iSound)};
		 },
		 {true, "3:18"},
		 nullptr},
		{"sound id -1:1",
		 {Param::Int("IdleSoundID", int32_t(0xFFFF0001u))},
		 [](auto& p) {
			 // Both halves are signed, so an upper half of 0xFFFF comes back as group -1.
			 TINT16 iGroup = 0, iSound = 0;
			 bool bFound = p.GetSoundID(iGroup, iSound, "IdleSoundID");
			 return Result{bFound, std::to_string(iGroup) + ":" + std::to_string(iSound)};
		 },
		 {true, "-1:1"},
		 nullptr},
		{"uint8 of 300",
		 {Param::Int("Byte", 300)},
		 [](auto& p) {
			 // The range assertion reports but does not stop the read. 300 is 0x12C, and its low
			 // byte 0x2C is 44.
			 TUINT8 uiValue = 0;
			 bool bFound = p.GetUInt8(uiValue, "Byte");
			 return Result{bFound, std::to_string(uiValue)};
		 },
		 {true, "44"},
		 "0xFF >= m_pParams[ i ].m_iInt32"},
		{"int8 of 200",
		 {Param::Int("Byte", 200)},
		 [](auto& p) {
			 // 200 does not fit a signed byte, so it wraps to 200 - 256 = -56 while the parameter
			 // still counts as found.
			 TINT8 iValue = 0;
			 bool bFound = p.GetInt8(iValue, "Byte");
			 return Result{bFound, std::to_string(iValue)};
		 },
		 {true, "-56"},
		 "0x7F >= m_pParams[ i ].m_iInt32"},
		{"int16 of 70000",
		 {Param::Int("Short", 70000)},
		 [](auto& p) {
			 // The low 16 bits are kept: 70000 - 65536 = 4464.
			 TINT16 iValue = 0;
			 bool bFound = p.GetInt16(iValue, "Short");
			 return Result{bFound, std::to_string(iValue)};
		 },
		 {true, "4464"},
		 "0x7FFF >= m_pParams[ i ].m_iInt32"},
		{"bool of 2",
		 {Param::Int("Flag", 2)},
		 [](auto& p) {
			 // A nonzero word other than 1 still reads as true, but is reported.
			 TBOOL bValue = false;
			 bool bFound = p.GetBool(bValue, "Flag");
			 return Result{bFound, bValue ? "true" : "false"};
		 },
		 {true, "true"},
		 "1 == m_pParams[ i ].m_iInt32"},
		{"float", {Param::Float("Speed", 2.5f)}, [](auto& p) {
			 TFLOAT fValue = 0;
			 bool bFound = p.GetFloat(fValue, "Speed");
			 return Result{bFound, std::to_string(fValue)};
		 }, {true, "2.500000"}, nullptr},
		{"vector", {Param::Vector4("Offset", {1, 2, 3, 4})}, [](auto& p) { return Vector(p, "offset"); }, {true, "1,2,3,4"}, nullptr},
		{"int array", {Param::IntArray("Ids", {7, 8, 9})}, [](auto& p) { return Array<TINT32>(p, "Ids"); }, {true, "3 given 7 8 9"}, nullptr},
		{"vector array", {Param::VectorArray("Points", {{1, 2, 3, 1}, {4, 5, 6, 1}})}, [](auto& p) { return Array<TVector4>(p, "Points"); }, {true, "2 given 1,2,3,1 4,5,6,1"}, nullptr},
		{"empty array", {Param::FloatArray("Times", {})}, [](auto& p) { return Array<TFLOAT>(p, "Times"); }, {true, "0 given"}, nullptr},
		{"absent array", {Param::IntArray("Ids", {1})}, [](auto& p) { return Array<TINT32>(p, "Other"); }, {false, "-1 untouched"}, nullptr},
		// The getters by key read the word whatever the type code; a word followed as a pointer
		// must lead inside the file.
		{"text under the int code", {Param::Text("Mesh", "box").StoredAs(0)}, [](auto& p) { return String(p, "Mesh"); }, {true, "box"}, nullptr},
		{"text under code 10", {Param::Text("Mesh", "box").StoredAs(10)}, [](auto& p) { return String(p, "Mesh"); }, {true, "box"}, nullptr},
		{"float read as int", {Param::Float("Speed", 2.5f)}, [](auto& p) { return Int(p, "Speed"); }, {true, "1075838976"}, nullptr},
		{"int read as float", {Param::Int("Speed", 0x40200000)}, [](auto& p) {
			 // The bits are taken over without conversion: 0x40200000 is the pattern of 2.5f, the
			 // same word that the row above reads as 1075838976.
			 TFLOAT fValue = 0;
			 bool bFound = p.GetFloat(fValue, "Speed");
			 return Result{bFound, std::to_string(fValue)};
		 }, {true, "2.500000"}, nullptr},
		{"float read as int16", {Param::Float("Short", 2.5f)}, [](auto& p) {
			 // The word of 2.5f is 0x40200000. Its low 16 bits are 0, and as an int it is far
			 // above 0x7FFF, hence the report.
			 TINT16 iValue = 0;
			 bool bFound = p.GetInt16(iValue, "Short");
			 return Result{bFound, std::to_string(iValue)};
		 }, {true, "0"}, "0x7FFF >= m_pParams[ i ].m_iInt32"},
		{"int outside the file read as text", {Param::Int("Mesh", 0x1000)}, [](auto& p) { return String(p, "Mesh"); }, {false, "untouched"}, nullptr},
		{"vector under code 10", {Param::Vector4("Offset", {1, 2, 3, 4}).StoredAs(10)}, [](auto& p) { return Vector(p, "Offset"); }, {true, "1,2,3,4"}, "TYPE_VECTOR4 == m_pParams[ i ].m_iDataType"},
		{"int outside the file read as vector", {Param::Int("Offset", 0x1000)}, [](auto& p) { return Vector(p, "Offset"); }, {false, "untouched"}, "TYPE_VECTOR4 == m_pParams[ i ].m_iDataType"},
		{"array under the int code", {Param::IntArray("Ids", {7, 8, 9}).StoredAs(0)}, [](auto& p) { return Array<TINT32>(p, "Ids"); }, {true, "3 given 7 8 9"}, nullptr},
		{"int array read as floats", {Param::IntArray("Ids", {1, 2})}, [](auto& p) { return Array<TFLOAT>(p, "Ids"); }, {true, "2 given 0 0"}, "TYPE_FLOAT == m_pArray->m_iDataType"},
		{"empty float array read as ints", {Param::FloatArray("Times", {})}, [](auto& p) { return Array<TINT32>(p, "Times"); }, {true, "0 given"}, "TYPE_INT32 == m_pArray->m_iDataType"},
		{"int outside the file read as array", {Param::Int("Ids", 0x1000)}, [](auto& p) { return Array<TINT32>(p, "Ids"); }, {false, "-1 untouched"}, nullptr},
		// Outside a file scope only the words the file's check followed are followed.
		{"unscoped: text under the int code", {Param::Text("Mesh", "box").StoredAs(0)}, [](auto& p) { return String(p, "Mesh"); }, {false, "untouched"}, nullptr, false},
		{"unscoped: int array read as floats", {Param::IntArray("Ids", {1, 2})}, [](auto& p) { return Array<TFLOAT>(p, "Ids"); }, {true, "2 given 0 0"}, "TYPE_FLOAT == m_pArray->m_iDataType", false},
		{"unscoped: int array read as vectors", {Param::IntArray("Ids", {1, 2})}, [](auto& p) { return Array<TVector4>(p, "Ids"); }, {false, "-1 untouched"}, "TYPE_VECTOR4 == m_pArray->m_iDataType", false},
		{"a null name is passed over by name",
		 {[&] {
			 // Built in a lambda called on the spot, because the flag must be set before the
			 // parameter goes into the row's list.
			 Param oParam = Param::References("", Builder::TYPE_INSTANCELIST, vecItems);
			 oParam.m_bNullName = true;
			 return oParam;
		 }()},
		 [](auto& p) { return Result{p.FindParamIndex("") >= 0, std::to_string(p.FindParamIndex(""))}; },
		 {false, "-1"},
		 nullptr},
		{"and found by type",
		 {Param::Int("Before", 1), [&] {
			  // The int parameter ahead of it makes the search by type pass over an entry of
			  // another type first.
			  Param oParam = Param::References("", Builder::TYPE_INSTANCELIST, vecItems);
			  oParam.m_bNullName = true;
			  return oParam;
		  }()},
		 [](auto& p) {
			 const AEntityParam::ReferenceList* pList = nullptr;
			 bool bFound = p.GetInstanceList(pList);
			 // The items are read only when the getter set the pointer, so a failed search shows
			 // up as a mismatch and not as a crash.
			 return Result{bFound, pList ? std::to_string(pList->m_iCount) + " items, first " + std::to_string(pList->m_pItems.Get()[0]) : "untouched"};
		 },
		 {true, "2 items, first 4"},
		 nullptr},
	};

	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Made before Load and anew for each row, so one row's reports do not count against the
		// next.
		VarenTest::AssertCapture oAsserts;
		const AEntityLoader::EntityData& rRecord = Load(rCase.m_vecParams);
		// The optional lets the scope be opened on a condition and still last to the end of the
		// row. It is opened after Load, since it refers to the file just loaded, and closes before
		// the next row replaces that file.
		std::optional<AEntityParams::FileScope> oScope;
		if (rCase.m_bScoped) oScope.emplace(&m_oVRB);
		EXPECT_EQ(rCase.m_fnGet(rRecord), rCase.m_oExpected);
		if (rCase.m_szAssertion != nullptr) EXPECT_TRUE(oAsserts.Saw(rCase.m_szAssertion));
		else EXPECT_EQ(oAsserts.Count(), 0u);
	}
}

// The names in the block are never handed to the getters. All five payloads share one block, so
// each getter has to pick its own type from among the others.
TEST_F(AEntityParamsTest, PayloadsAreFoundByTheirTypeWhateverTheirName)
{
	Builder::Shape oShape{2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0.5f, 0, 0}};
	const AEntityLoader::EntityData& rRecord = Load({
		Param::References("Cams", Builder::TYPE_CAMERALIST, {3}),
		Param::References("Nav", Builder::TYPE_NAVSETLIST, {1, 2, 3}),
		Param::SoundAction("Sounds", {9, 10}),
		Param::Respawn("Spawn", {1, 2, 3, 4, 5, 6, 7, 8}),
		Param::Physics("Body", 0x81, {oShape}),
	});
	const AEntityParam::ReferenceList* pList = nullptr;
	// ASSERT, because the next line follows the pointer. Camera and nav set lists share one
	// struct, so the differing counts, 1 and 3, show that the right one was returned.
	ASSERT_TRUE(rRecord.GetCameraList(pList));
	EXPECT_EQ(pList->m_iCount, 1);
	ASSERT_TRUE(rRecord.GetNavSetList(pList));
	EXPECT_EQ(pList->m_iCount, 3);
	const AEntityParam::SoundAction* pAction = nullptr;
	ASSERT_TRUE(rRecord.GetSoundActionData(pAction));
	EXPECT_EQ(pAction->m_iCount, 2);
	EXPECT_EQ(pAction->m_pItems.Get()[1], 10u);
	const AEntityParam::Respawn* pRespawn = nullptr;
	ASSERT_TRUE(rRecord.GetRespawnData(pRespawn));
	// The last of the eight words, which shows that the whole payload arrived in order.
	EXPECT_EQ(pRespawn->m_auiWords[7], 8u);
	const AEntityParam::Physics* pPhysics = nullptr;
	ASSERT_TRUE(rRecord.GetPhysicsData(pPhysics));
	EXPECT_EQ(pPhysics->m_uiCollisionMask, 0x81u);
	// Must hold before the next line reads shape 0.
	ASSERT_EQ(pPhysics->m_iShapeCount, 1);
	EXPECT_EQ(pPhysics->m_pShapes.Get()[0]->m_afValues[0], 0.5f);

	// A type missing from the block gives false and leaves the output as it was.
	const AEntityParam::ReferenceList* pUntouched = nullptr;
	EXPECT_FALSE(rRecord.GetInstanceList(pUntouched));
	EXPECT_EQ(pUntouched, nullptr);
}

TEST_F(AEntityParamsTest, ABlockWithoutParametersAnswersNothing)
{
	const AEntityLoader::EntityData& rRecord = Load({});
	// Starts at a nonzero value so that a getter clearing its output on failure would be noticed.
	TINT32 iValue = 5;
	EXPECT_FALSE(rRecord.GetInt(iValue, "Anything"));
	EXPECT_EQ(iValue, 5);
	const AEntityParam::Physics* pPhysics = nullptr;
	EXPECT_FALSE(rRecord.GetPhysicsData(pPhysics));
	EXPECT_EQ(rRecord.FindParam("Anything"), nullptr);
}

} // namespace
