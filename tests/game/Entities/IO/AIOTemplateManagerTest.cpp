/*
 * Writes small template containers, loads them through the template manager and checks which names
 * find a template. Each template carries one event with a number of its own or a deliberate fault,
 * so a lookup is judged by the event number it leads to. The fixture makes a new manager for each
 * test and captures the log, because refusals and failed loads are reported there as warnings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOTemplateManager.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

// A template of one event a_iEvent, so that each found template tells which one it is.
VarenFormats::IOTemplateSpec TemplateManagerTemplate(const std::string& a_strName, int32_t a_iEvent)
{
	VarenFormats::IOTemplateSpec oSpec;
	oSpec.m_strName = a_strName;
	oSpec.m_vecEvents.resize(1);
	oSpec.m_vecEvents[0].m_iEvent = a_iEvent;
	return oSpec;
}

class AIOTemplateManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// Warnings are counted from here on, so anything logged while the fixture was being built
		// doesn't matter.
		m_oLog.Clear();
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteIOTemplate(oImage, TemplateManagerTemplate("lift", 4));
		VarenFormats::WriteIOTemplate(oImage, TemplateManagerTemplate("door.big", 6));
		VarenFormats::IOTemplateSpec oBroken = TemplateManagerTemplate("broken", 4);
		// Action 80 lies outside the accepted range of 0 to 78, which makes this template one to
		// be refused.
		oBroken.m_vecEvents[0].m_vecActions = {{80, 0.0f, {}}};
		VarenFormats::WriteIOTemplate(oImage, oBroken);
		m_oFiles.Add("IOTemplates.vrb", oImage);
		VarenFormats::RecordImage oOther;
		VarenFormats::WriteIOTemplate(oOther, TemplateManagerTemplate("crate", 8));
		m_oFiles.Add("Other.vrb", oOther);
	}
	void TearDown() override
	{
		// The singleton test deletes the manager itself and sets the pointer to null, which makes
		// this a harmless second delete.
		delete m_pManager;
	}

	TINT EventOf(const TCHAR* a_szName) const
	{
		const AIOObjectData* pData = m_pManager->FindTemplate(a_szName);
		// Reading the first event needs a template with at least one, which the helper above
		// ensures. -1 stands for not found and is no template's event number.
		return pData != TNULL ? pData->events.Get()[0].event : -1;
	}

	GameTest::ContainerFiles m_oFiles;
	AIOTemplateManager* m_pManager = new AIOTemplateManager;
	VarenTest::LogCapture m_oLog;
};

TEST_F(AIOTemplateManagerTest, IsTheSingletonWhileItLives)
{
	EXPECT_EQ(AIOTemplateManager::GetSingleton(), m_pManager);
	EXPECT_EQ(m_pManager->GetContainer(), nullptr);
	EXPECT_EQ(m_pManager->FindTemplate("lift.vrb"), nullptr);
	delete m_pManager;
	m_pManager = nullptr;
	EXPECT_EQ(AIOTemplateManager::GetSingleton(), nullptr);
}

TEST_F(AIOTemplateManagerTest, FindsTheMainSymbolOfAName)
{
	m_pManager->LoadTemplates("IOTemplates.vrb");
	// Cutting four characters from the first dot turns "door.big.vrb" into "door.vrb" and
	// "door.bigxxxx" into "doorxxxx", so a template with a dot in its name can't be reached.
	// "lift_main" fails because the suffix is added to it once more.
	const std::vector<std::pair<const char*, TINT>> vecNames = {
	    {"lift.vrb", 4},
	    // Without a dot the name is used whole.
	    {"lift", 4},
	    // Four characters from the first dot go, whatever they are.
	    {"lift.v", 4},
	    {"door.big.vrb", -1},
	    {"door.bigxxxx", -1},
	    {"lift_main", -1},
	    {"missing.vrb", -1},
	    {"", -1},
	};
	for (const auto& [szName, iEvent] : vecNames) EXPECT_EQ(EventOf(szName), iEvent) << szName;
	EXPECT_EQ(m_pManager->FindTemplate(nullptr), nullptr);
	// Names that aren't found are no cause for a warning. Nor is loading a container that holds
	// the broken template: its check waits until it is looked up.
	EXPECT_TRUE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).empty());
}

TEST_F(AIOTemplateManagerTest, ARefusedTemplateIsNotFound)
{
	m_pManager->LoadTemplates("IOTemplates.vrb");
	EXPECT_EQ(m_pManager->FindTemplate("broken.vrb"), nullptr);
	ASSERT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u);
	EXPECT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0],
	          "2 IO template \"broken_main\" refused: an action number is not 0..78 (event 0, action 0)");
}

TEST_F(AIOTemplateManagerTest, ATooLongNameFindsNothing)
{
	m_pManager->LoadTemplates("IOTemplates.vrb");
	// One character over the limit, which is reported as well as not found.
	const std::string strLong(AIOTemplateManager::MAX_NAME_LENGTH + 1, 'a');
	EXPECT_EQ(m_pManager->FindTemplate(strLong.c_str()), nullptr);
	EXPECT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u);
	// 4 + (MAX_NAME_LENGTH - 4) characters are exactly the limit.
	const std::string strLongest = "lift" + std::string(AIOTemplateManager::MAX_NAME_LENGTH - 4, 'x');
	EXPECT_EQ(m_pManager->FindTemplate(strLongest.c_str()), nullptr);
}

TEST_F(AIOTemplateManagerTest, LoadingAgainReplacesTheContainer)
{
	m_pManager->LoadTemplates("IOTemplates.vrb");
	m_pManager->LoadTemplates("Other.vrb");
	EXPECT_EQ(EventOf("lift.vrb"), -1);
	EXPECT_EQ(EventOf("crate.vrb"), 8);
}

TEST_F(AIOTemplateManagerTest, AFileThatDoesNotLoadIsReportedAndFindsNothing)
{
	m_pManager->LoadTemplates("IOTemplates.vrb");
	{
		// The capture lives just for this block, so the failed assertion is expected from this
		// load and no other.
		VarenTest::AssertCapture oCapture;
		m_pManager->LoadTemplates("Absent.vrb");
		EXPECT_TRUE(oCapture.Saw("eRet == TVRB::ERROR_OK"));
	}
	// The failed load still leaves a container object, but the earlier templates are gone from it:
	// lookups find nothing rather than old data.
	EXPECT_NE(m_pManager->GetContainer(), nullptr);
	EXPECT_EQ(EventOf("lift.vrb"), -1);
	ASSERT_FALSE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).empty());
	// The last warning is the load's own, as the lookup after it adds none. Its text is searched
	// for a part because more follows.
	EXPECT_NE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).back().find("2 IO templates: \"Absent.vrb\" did not load"), std::string::npos);
}

} // namespace
