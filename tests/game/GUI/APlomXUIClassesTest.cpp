/*
 * Checks the table of the game's XUI classes against itself, against the engine's class registry
 * and against the override table through which scene files name element classes. The tests walk
 * s_aRows by index and look each name up in several spellings, because every lookup has to ignore
 * case. The second test also counts the rows that carry a class and holds Register's result to
 * that count.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "game/XUI/APlomXUIClasses.h"
#include "tests/support/AssertCapture.h"

namespace {

// Works on its own copy of the string. The cast to unsigned char is needed because the C character
// functions are undefined for negative values other than EOF.
std::string APlomXUIClassesCase(std::string a_str, int (*a_fnCase)(int))
{
	for (char& c : a_str) c = char(a_fnCase(static_cast<unsigned char>(c)));
	return a_str;
}

TEST(APlomXUIClassesTest, TheTableListsEveryScreenClassOnceBelowAKnownParent)
{
	ASSERT_EQ(APlomXUIClasses::s_iNumRows, 44);
	const std::set<std::string> setParents = {"TXUIScene", "APlomMenu", "TMaterial", "APlomHud"};
	std::set<std::string> setNames;
	for (int i = 0; i < APlomXUIClasses::s_iNumRows; ++i) {
		const APlomXUIClasses::Row& rRow = APlomXUIClasses::s_aRows[i];
		// Names go into the set in lower case, so two rows that differ only in case count as a
		// duplicate, just as they would collide in a lookup.
		EXPECT_TRUE(setNames.insert(APlomXUIClassesCase(rRow.m_szName, ::tolower)).second) << rRow.m_szName;
		EXPECT_TRUE(setParents.count(rRow.m_szParent)) << rRow.m_szName;
	}
	// The one name spelt with a capital P in "MultiPlayer".
	ASSERT_NE(APlomXUIClasses::FindRow("APlomMultiPlayerHud"), nullptr);
	// The lookup ignores case but returns the row with its own spelling.
	EXPECT_STREQ(APlomXUIClasses::FindRow("aplommultiplayerhud")->m_szName, "APlomMultiPlayerHud");
	EXPECT_STREQ(APlomXUIClasses::FindRow("APLOMHUD_3P")->m_szParent, "APlomHud");
	EXPECT_EQ(APlomXUIClasses::FindRow("APlomNothing"), nullptr);
	EXPECT_EQ(APlomXUIClasses::FindRow(nullptr), nullptr);
}

TEST(APlomXUIClassesTest, SwitchedOnRowsAreFoundInAnyCaseAndAreTheirParents)
{
	int iOn = 0;
	for (int i = 0; i < APlomXUIClasses::s_iNumRows; ++i) {
		const APlomXUIClasses::Row& rRow = APlomXUIClasses::s_aRows[i];
		SCOPED_TRACE(rRow.m_szName);
		// A row without a class is passed over here, but the comparison of iOn with s_iNumRows
		// further down still fails for it.
		if (rRow.m_pClass == nullptr) continue;
		++iOn;
		Varen::TClass* pClass = const_cast<Varen::TClass*>(rRow.m_pClass);
		for (const std::string& rName : {std::string(rRow.m_szName), APlomXUIClassesCase(rRow.m_szName, ::tolower),
		                                 APlomXUIClassesCase(rRow.m_szName, ::toupper)})
			EXPECT_EQ(Varen::TClass::Find(rName.c_str()), pClass) << rName;
		EXPECT_TRUE(pClass->IsAttached());
		ASSERT_NE(pClass->GetParent(), nullptr);
		EXPECT_STREQ(pClass->GetParent()->GetName(), rRow.m_szParent);
		// Every ancestor, the scene base included where the row descends from it.
		EXPECT_TRUE(pClass->IsA(pClass->GetParent()));
		const std::string strParent = rRow.m_szParent;
		if (strParent == "TXUIScene" || strParent == "APlomHud") {
			EXPECT_TRUE(pClass->IsA(&TGetClass(Varen::TXUIScene)));
		}
		EXPECT_EQ(pClass->GetVersionFirst(), 0);
		EXPECT_EQ(pClass->GetVersionSecond(), 1);
	}
	VarenTest::AssertCapture oAsserts;
	// Registering twice has to give the same count and raise no assertion, so a repeated call does
	// no harm.
	EXPECT_EQ(APlomXUIClasses::Register(), iOn);
	EXPECT_EQ(APlomXUIClasses::Register(), iOn);
	EXPECT_EQ(oAsserts.Count(), 0u);
	EXPECT_EQ(iOn, APlomXUIClasses::s_iNumRows) << "every screen and HUD class is in the program";
	// Scene files name the element classes through the override table, in any case.
	for (int i = 0; i < APlomXUIClasses::s_iNumRows; ++i) {
		const APlomXUIClasses::Row& rRow = APlomXUIClasses::s_aRows[i];
		if (rRow.m_pClass == nullptr) continue;
		const std::string strLower = APlomXUIClassesCase(rRow.m_szName, ::tolower);
		// Widening one char at a time is right only for ASCII names.
		const std::u16string wstrName(strLower.begin(), strLower.end());
		const bool bElement = rRow.m_pClass->IsA(&TGetClass(Varen::TXUIElement));
		// A class that is not a TXUIElement must be absent from the override table, hence the
		// null.
		EXPECT_EQ(Varen::TXUIResource::FindOverrideClass(wstrName.c_str()), bElement ? rRow.m_pClass : nullptr)
		    << rRow.m_szName;
	}
}

TEST(APlomXUIClassesTest, TheHudTintIsOpaqueWhite)
{
	EXPECT_EQ(APlomXUIClasses::s_uiHudDefaultTint, 0xFFFFFFFFu);
}

} // namespace
