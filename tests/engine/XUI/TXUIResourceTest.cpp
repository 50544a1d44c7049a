/*
 * Checks how a UI resource loads its tables and answers queries on them. Raw section bytes go
 * through a reader into one loader, and the tests then ask the resource by index, offset, id path
 * or type name. Where a section comes from the writer's tables, its strings and values are
 * registered first and serialised afterwards. Lookups out of range are expected to assert and give
 * a neutral value, so an AssertCapture is set up before them. A test that loads the same section
 * twice calls Release in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIStringTable.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/XURWriter.h"
#include "tools/formats/XUIStringTableWriter.h"

using namespace Varen;

namespace {

class XUIResource : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}

	// Runs one loader, picked by member pointer, over the whole byte vector. Callers pass
	// temporaries and read the resource after these are gone, so a loader must not keep pointers
	// into a_rvecBytes.
	TBOOL LoadSection(TBOOL (TXUIResource::*a_fnLoad)(TXUIReader&, TUINT32*), const std::vector<uint8_t>& a_rvecBytes)
	{
		TXUIReader oReader(a_rvecBytes.data(), TUINT32(a_rvecBytes.size()));
		return (m_oResource.*a_fnLoad)(oReader, TNULL);
	}

	TXUIResource m_oResource;
	VarenTest::LogCapture m_oLog;
};

} // namespace

TEST_F(XUIResource, StringTableIndexZeroIsEmptyAndIndicesAreChecked)
{
	// An empty section still yields one string: index 0 exists without being stored and means no
	// text.
	ASSERT_TRUE(LoadSection(&TXUIResource::LoadStringTable, {}));
	EXPECT_EQ(m_oResource.GetNumStrings(), 1u);
	EXPECT_EQ(std::u16string(m_oResource.GetString(0)), u"");
	m_oResource.Release();

	VarenFormats::XURTables oTables;
	oTables.String(u"XuiCanvas");
	oTables.String(u"");
	oTables.String(u"\u00C9t\u00E9 \u65E5\u672C");
	ASSERT_TRUE(LoadSection(&TXUIResource::LoadStringTable, oTables.StringSection()));
	// Four strings are the implicit one at 0 plus three stored ones at 1 to 3. The stored empty
	// string keeps its own index, 2.
	ASSERT_EQ(m_oResource.GetNumStrings(), 4u);
	EXPECT_EQ(std::u16string(m_oResource.GetString(1)), u"XuiCanvas");
	EXPECT_EQ(std::u16string(m_oResource.GetString(2)), u"");
	EXPECT_EQ(std::u16string(m_oResource.GetString(3)), u"\u00C9t\u00E9 \u65E5\u672C");
	EXPECT_TRUE(m_oResource.IsStringIndex(3));
	EXPECT_FALSE(m_oResource.IsStringIndex(4));
	VarenTest::AssertCapture oCapture;
	// 4 equals the count, so it is the first index past the table; GetString raises one assert and
	// falls back to the empty string.
	EXPECT_EQ(std::u16string(m_oResource.GetString(4)), u"");
	EXPECT_EQ(oCapture.Count(), 1u);
}

TEST_F(XUIResource, VectorsAndRotations)
{
	VarenFormats::XURTables oTables;
	oTables.Vector(1.5f, -2.0f, 9.0f);
	oTables.Vector(0.0f, 3.25f);
	// The angles stay between minus pi and pi, close to both ends, because a rotation fixes its
	// angle only up to full turns.
	const float aAngles[] = {0.0f, 0.5f, -1.0f, 3.0f, -3.1f};
	for (float fAngle : aAngles) oTables.ZRotation(fAngle);
	ASSERT_TRUE(LoadSection(&TXUIResource::LoadVectorTable, oTables.VectorSection()));
	ASSERT_TRUE(LoadSection(&TXUIResource::LoadQuaternionTable, oTables.QuaternionSection()));

	EXPECT_EQ(m_oResource.GetVector(0).x, 1.5f);
	EXPECT_EQ(m_oResource.GetVector(0).y, -2.0f);
	EXPECT_EQ(m_oResource.GetVector(1).y, 3.25f);
	// Index -1 stands for no entry. It satisfies the asserted a_iIndex >= -1 and gives zeros,
	// while -2 further down breaks that condition.
	EXPECT_EQ(m_oResource.GetVector(-1).x, 0.0f);
	EXPECT_EQ(m_oResource.GetVector(-1).y, 0.0f);
	EXPECT_EQ(m_oResource.GetZRotation(-1), 0.0f);
	for (TINT i = 0; i < TINT(std::size(aAngles)); ++i) {
		SCOPED_TRACE(aAngles[i]);
		// The angle is worked out again from a quaternion, hence the tolerance; the vector
		// components above must match exactly.
		EXPECT_NEAR(m_oResource.GetZRotation(i), aAngles[i], 1e-5f);
	}

	VarenTest::AssertCapture oCapture;
	// With two vectors and five rotations loaded, 2 and 5 are the first indices past their tables.
	EXPECT_EQ(m_oResource.GetVector(2).x, 0.0f);
	EXPECT_EQ(m_oResource.GetZRotation(5), 0.0f);
	EXPECT_EQ(m_oResource.GetVector(-2).x, 0.0f);
	EXPECT_TRUE(oCapture.Saw("a_iIndex >= -1"));
}

TEST_F(XUIResource, CustomDataIsBoundsChecked)
{
	ASSERT_TRUE(LoadSection(&TXUIResource::LoadCustData, {1, 2, 3, 4, 5, 6, 7, 8}));
	ASSERT_EQ(m_oResource.GetCustDataSize(), 8u);
	ASSERT_NE(m_oResource.GetCustData(4, 4), nullptr);
	// Offset 4 with size 4 ends exactly at the section's end, so element 3 is byte 4 + 3 = 7, the
	// last one, holding 8.
	EXPECT_EQ(m_oResource.GetCustData(4, 4)[3], 8);
	VarenTest::AssertCapture oCapture;
	// Offset 8 is past the last byte, and 5 + 4 = 9 overruns by one. In 32 bits 4 + 0xFFFFFFFF
	// wraps to 3, so a check on the plain sum would accept it.
	EXPECT_EQ(m_oResource.GetCustData(8), nullptr);
	EXPECT_EQ(m_oResource.GetCustData(5, 4), nullptr);
	EXPECT_EQ(m_oResource.GetCustData(4, 0xFFFFFFFF), nullptr);
	EXPECT_TRUE(oCapture.Saw("a_uiOffset < m_uiCustDataSize"));
}

TEST_F(XUIResource, MalformedSectionsAreRefused)
{
	struct XUIResourceSectionCase
	{
		const char* m_szName;
		TBOOL (TXUIResource::*m_fnLoad)(TXUIReader&, TUINT32*);
		std::vector<uint8_t> m_vecBytes;
	};
	// Strings are a big-endian 16-bit length followed by that many 16-bit characters. {0} is half
	// a length; the second case holds "A", then announces 3 characters and brings one. Vectors
	// take three floats (12 bytes) and rotations four (16), so 13 and 20 bytes leave a remainder.
	const XUIResourceSectionCase aCases[] = {
	    {"a string length alone", &TXUIResource::LoadStringTable, {0}},
	    {"a string past the section", &TXUIResource::LoadStringTable, {0, 1, 0, 65, 0, 3, 0, 66}},
	    {"vectors not a multiple of 12", &TXUIResource::LoadVectorTable, std::vector<uint8_t>(13)},
	    {"rotations not a multiple of 16", &TXUIResource::LoadQuaternionTable, std::vector<uint8_t>(20)},
	    {"a rotation that is NaN", &TXUIResource::LoadQuaternionTable,
	     {0x7F, 0xC0, 0, 0, 0x7F, 0xC0, 0, 0, 0x7F, 0xC0, 0, 0, 0x7F, 0xC0, 0, 0}},
	};
	for (const XUIResourceSectionCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oLog.Clear();
		EXPECT_FALSE(LoadSection(rCase.m_fnLoad, rCase.m_vecBytes));
		EXPECT_EQ(m_oLog.Errors().size(), 1u);
		// The sum is 0 only when each count is, so a refused section leaves no partial table, not
		// even the string at index 0 that an empty section gives.
		EXPECT_EQ(m_oResource.GetNumStrings() + m_oResource.GetNumVectors() + m_oResource.GetNumRotations(), 0u);
		m_oResource.Release();
	}
}

TEST_F(XUIResource, IdPathPushAndPop)
{
	// The stack starts with a base entry for the empty path, so the count is one more than the ids
	// pushed.
	EXPECT_EQ(m_oResource.GetIDStackCount(), 1);
	EXPECT_TRUE(m_oResource.PushID(u"A"));
	m_oResource.PopID();
	EXPECT_EQ(std::u16string(m_oResource.GetIDPath()), u"");

	EXPECT_TRUE(m_oResource.PushID(u"A"));
	EXPECT_TRUE(m_oResource.PushID(u"Bee"));
	EXPECT_EQ(std::u16string(m_oResource.GetIDPath()), u"A.Bee");
	// An empty id is a level like the others: it adds just the separator and needs its own PopID.
	EXPECT_TRUE(m_oResource.PushID(u""));
	EXPECT_EQ(std::u16string(m_oResource.GetIDPath()), u"A.Bee.");
	m_oResource.PopID();
	m_oResource.PopID();
	EXPECT_EQ(std::u16string(m_oResource.GetIDPath()), u"A");
	m_oResource.PopID();
	EXPECT_EQ(m_oResource.GetIDStackCount(), 1);

	// 31 ids fit beside the base entry; the 32nd is refused and changes nothing.
	for (int i = 0; i < TXUIResource::ID_STACK_SIZE - 1; ++i) ASSERT_TRUE(m_oResource.PushID(u"N"));
	const std::u16string sFull = m_oResource.GetIDPath();
	VarenTest::AssertCapture oCapture;
	EXPECT_FALSE(m_oResource.PushID(u"N"));
	EXPECT_EQ(std::u16string(m_oResource.GetIDPath()), sFull);
	EXPECT_EQ(oCapture.Count(), 1u);
	// The refused push took no entry, so 31 pops, not 32, lead back to the base.
	for (int i = 0; i < TXUIResource::ID_STACK_SIZE - 1; ++i) m_oResource.PopID();
	EXPECT_EQ(std::u16string(m_oResource.GetIDPath()), u"");

	// A path that would not fit its buffer is refused too.
	const std::u16string sLong(TXUIResource::ID_PATH_SIZE, u'x');
	EXPECT_FALSE(m_oResource.PushID(sLong.c_str()));
	EXPECT_EQ(m_oResource.GetIDStackCount(), 1);
}

TEST_F(XUIResource, LocalisedStringFollowsTheIdPath)
{
	EXPECT_TRUE(m_oResource.PushID(u"Menu"));
	EXPECT_EQ(m_oResource.LookupIDString(), nullptr);

	auto* pTable = new TXUIStringTable;
	const std::vector<uint8_t> vecBytes =
	    VarenFormats::WriteXUIStringTable({{u"Play", u"Menu.Title.Text"}, {u"Quit", u"Menu.Title"}});
	ASSERT_TRUE(pTable->LoadFromMemory(vecBytes.data(), TUINT32(vecBytes.size())));
	m_oResource.SetStringTable(pTable);
	// The path is "Menu", the start of both keys, but only a whole path matches. The pushes below
	// make it "Menu.Title" and then "Menu.Title.Text".
	EXPECT_EQ(m_oResource.LookupIDString(), nullptr);
	EXPECT_TRUE(m_oResource.PushID(u"Title"));
	EXPECT_EQ(std::u16string(m_oResource.LookupIDString()), u"Quit");
	EXPECT_TRUE(m_oResource.PushID(u"Text"));
	EXPECT_EQ(std::u16string(m_oResource.LookupIDString()), u"Play");
	for (int i = 0; i < 3; ++i) m_oResource.PopID();
}

TEST_F(XUIResource, RecordsByTypeName)
{
	VarenFormats::XURTables oTables;
	const uint16_t uiScene = oTables.String(u"XuiGroup");
	const uint16_t uiSound = oTables.String(u"XuiSound");
	const uint16_t uiLower = oTables.String(u"xuicanvas");
	ASSERT_TRUE(LoadSection(&TXUIResource::LoadStringTable, oTables.StringSection()));

	{
		// The test's record classes are registered while oClasses lives. The braces end it before
		// the last checks, which look at what is registered afterwards.
		XURTest::XURTestRecordClasses oClasses;
		XURXUIObjectData* pRecord = TXUIResource::CreateObjectData(&m_oResource, uiScene);
		ASSERT_NE(pRecord, nullptr);
		EXPECT_EQ(static_cast<XURXUIElementData*>(pRecord)->m_iWidth, XURXUIElementData::DEFAULT_WIDTH);
		delete pRecord;
		EXPECT_EQ(TXUIResource::GetObjectDataSize(&m_oResource, uiScene) % 16, 0u);
		EXPECT_GE(TXUIResource::GetObjectDataSize(&m_oResource, uiScene), sizeof(XURXUIElementData));
		// Index 0 is the empty name, XuiSound has no record, xuicanvas is in lower case, and 99
		// lies past the four strings.
		EXPECT_EQ(TXUIResource::CreateObjectData(&m_oResource, 0), nullptr);
		EXPECT_EQ(TXUIResource::CreateObjectData(&m_oResource, uiSound), nullptr);
		EXPECT_EQ(TXUIResource::CreateObjectData(&m_oResource, uiLower), nullptr);
		EXPECT_EQ(TXUIResource::CreateObjectData(&m_oResource, 99), nullptr);
		EXPECT_EQ(TXUIResource::GetObjectDataSize(&m_oResource, uiSound), 0u);
	}
	EXPECT_FALSE(TXUIResource::SetObjectDataClass(u"XuiElement", TNULL, 0));
	// The engine's own group record is back.
	EXPECT_NE(TXUIResource::GetObjectDataSize(u"XuiGroup"), 0u);
	EXPECT_NE(TXUIResource::GetObjectDataSize(u"XuiTabScene"), 0u);
}
