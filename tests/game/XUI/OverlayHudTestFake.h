/*
 * Stands in for the game behind the HUD scenes: constructing an OverlayHudFake makes it the
 * installed AOverlayHudNeighbours, and destroying it puts the former one back. Queries answer from
 * public fields that a test may change at any moment, while many of the commands append a line of
 * text to m_vecLog or keep the pointer they were handed. OverlayHudLocale supplies the texts: it
 * builds a string table in memory, stores it in the "mem" file system and then selects a language,
 * so that file system has to exist first.
 */
#pragma once
// A recording stand-in for what the prompt, overlay and cinematic HUD scenes ask of the game:
// the test sets the answers (hero 0's state, its Z-jump, the props, the level, the vista) and
// reads the calls back from the log, in order.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Math/TVector4.h"
#include "engine/T2Locale/T2Locale.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/VRBBuilder.h"

class OverlayHudFake : public AOverlayHudNeighbours
{
public:
	OverlayHudFake()
	{
		// The heroes are real entities, built before Install so that no query can meet an empty
		// slot.
		for (auto& rpHero : m_apHeroes) rpHero = std::make_unique<APlomEntity>();
		// Install hands back the neighbours that were active until now; they are kept for the
		// destructor to restore.
		m_pPrevious = Install(this);
	}
	// Nested fakes must be destroyed in the reverse order of their construction, or the wrong
	// neighbours stay installed.
	~OverlayHudFake() override { Install(m_pPrevious); }

	// Unlike GetHero, this reaches all four heroes whatever m_iPlayers says. The index is not
	// checked and must be 0 to 3.
	APlomEntity* Hero(int a_iPlayer) { return m_apHeroes[a_iPlayer].get(); }

	TINT GetNumPlayers() override { return m_iPlayers; }
	APlomEntity* GetHero(TINT a_iPlayer) override
	{
		// Heroes at or past m_iPlayers count as absent: with the default of 1, player 1 gives null
		// though its entity exists. m_iPlayers must not exceed 4, the size of the array.
		return a_iPlayer >= 0 && a_iPlayer < m_iPlayers ? m_apHeroes[a_iPlayer].get() : nullptr;
	}
	// The hero argument is ignored here and in the queries that follow, so all heroes share one
	// set of answers.
	TINT GetHeroState(APlomEntity*) override { return m_iHeroState; }
	TUINT32 GetHeroFlags(APlomEntity*) override { return m_uiHeroFlags; }
	Varen::TVector4 GetHeroPosition(APlomEntity*) override { return m_vHero; }
	TINT GetHeroColour(APlomEntity*) override { return m_iColour; }
	TINT GetShakeProgress(APlomEntity*) override { return m_iShakeProgress; }
	TINT GetLeechbotsAttached(APlomEntity*) override { return m_iLeechbots; }
	TINT GetGrapplerShakeOffPercent(APlomEntity*) override { return m_iGrapplers; }
	TBOOL IsVisionInputHeld(APlomEntity*) override { return m_bVisionHeld; }
	void ClearVisionFlag(APlomEntity* a_pHero) override { Log("ClearVision " + Who(a_pHero)); }
	void SuspendHeroPhysics(APlomEntity* a_pHero, TBOOL a_bSuspend) override
	{
		Log(std::string(a_bSuspend ? "Suspend " : "Resume ") + Who(a_pHero));
	}
	void FadeHeroModel(APlomEntity* a_pHero, TFLOAT a_fTarget, TFLOAT a_fRate) override
	{
		// Both numbers are cut to whole ones, so a target of 0.5 is logged as 0.
		Log("Fade " + Who(a_pHero) + " " + std::to_string(int(a_fTarget)) + " " + std::to_string(int(a_fRate)));
	}
	TBOOL ProjectToHeroView(APlomEntity*, Varen::TVector4& a_rvPoint) override
	{
		// The point is both input and output: it is saved before x and y are overwritten, so a
		// test can check which position the scene asked to have projected. z and w go back
		// unchanged.
		m_vProjected = a_rvPoint;
		a_rvPoint.x = m_fScreenX;
		a_rvPoint.y = m_fScreenY;
		// The screen position is written even when the answer is false, so a caller that ignores
		// the result still sees m_fScreenX and m_fScreenY.
		return m_bViewport;
	}
	TBOOL SetCameraVisionExit(APlomEntity* a_pHero) override
	{
		Log("VisionExit " + Who(a_pHero));
		return m_bFollowCamera;
	}

	TINT GetZJumpState(APlomEntity*) override { return m_iZJumpState; }
	TBOOL HasZJumpTarget(APlomEntity*) override { return m_bZJumpTarget; }
	TBOOL IsSwingTarget(APlomEntity*) override { return m_bSwingTarget; }
	TBOOL CanAttackTarget(APlomEntity*) override { return m_bAttackTarget; }
	TBOOL GetLockedTargetPosition(APlomEntity*, Varen::TVector4& a_rvOut) override
	{
		a_rvOut = m_vLocked;
		return TTRUE;
	}
	TBOOL GetZJumpPointInReach(APlomEntity*, Varen::TVector4& a_rvOut) override
	{
		// The output is filled whatever the result; the same holds for the challenge, cannon and
		// door queries below.
		a_rvOut = m_vPoint;
		return m_bPointInReach;
	}

	TBOOL GetOfferedChallengePosition(Varen::TVector4& a_rvOut) override
	{
		a_rvOut = m_vChallenge;
		return m_bChallengeOffered;
	}
	TBOOL GetWindCannonTarget(APlomEntity*, Varen::TVector4& a_rvOut) override
	{
		a_rvOut = m_vCannonTarget;
		return m_bInCannon;
	}
	TINT GetHudMessageInteractionType(APlomEntity*) override { return m_iHudMessageType; }
	TBOOL GetDoor(Varen::TVector4& a_rvPosition, TINT& a_riState) override
	{
		a_rvPosition = m_vDoor;
		a_riState = m_iDoorState;
		return m_bDoor;
	}
	TFLOAT GetInteractionRadius() override { return m_fInteractionRadius; }
	void ClearHelpShown() override { Log("ClearHelpShown"); }
	// The pointer is only remembered for the test to compare; the fake doesn't own it.
	void SetLetterBoxHelpHud(APlomHelpHud* a_pHelpHud) override { m_pLetterBoxHelp = a_pHelpHud; }

	TBOOL IsSprintLevel() override { return m_bSprint; }
	TINT GetMultiPlayerGameType() override { return m_iGameType; }
	TBOOL IsInCameraSequence(TINT) override { return m_bCameraSequence; }
	void SetLevelSequence(TBOOL a_bInSequence) override { Log(a_bInSequence ? "Sequence on" : "Sequence off"); }
	TBOOL IsLevelOver() override { return m_bLevelOver; }
	void SetMedalsHud(APlomMedalsHud* a_pHud) override { m_pMedalsHud = a_pHud; }
	APlomMedalsHud* GetMedalsHud() override { return m_pMedalsHud; }
	TBOOL IsInGameState() override { return m_bInGame; }
	TBOOL IsGamePaused() override { return m_bPaused; }
	void SetGamePaused(TBOOL a_bPaused) override
	{
		// Both effects matter: IsGamePaused answers with the new state from here on, and the log
		// shows that the scene asked for it. A test that sets m_bPaused itself leaves no log line.
		m_bPaused = a_bPaused;
		Log(a_bPaused ? "Pause" : "Unpause");
	}
	// Logged in whole milliseconds: 0.25 seconds gives "BlockInput 250".
	void BlockGameInput(TFLOAT a_fSeconds) override { Log("BlockInput " + std::to_string(int(a_fSeconds * 1000.0f))); }
	TBOOL IsKeyboardMouse() override { return m_bKeyboardMouse; }
	// Only control 205 can be found, and only once the test has set m_pSwingPrompt; other ids give
	// null.
	Varen::TXUIElement* GetMainHudControl(TINT a_iId) override { return a_iId == 205 ? m_pSwingPrompt : nullptr; }

	void EnableCursors(TBOOL a_bEnable) override { Log(a_bEnable ? "Cursors on" : "Cursors off"); }
	void SetCursorVision(TBOOL a_bOn, TUINT32 a_uiARGB) override
	{
		// Eight hex digits and the terminator need 9 characters. 0x80FF0000 is logged as "Vision
		// look 80FF0000"; when the look is turned off the colour is left out.
		char szColour[16];
		snprintf(szColour, sizeof(szColour), "%08X", a_uiARGB);
		Log(a_bOn ? std::string("Vision look ") + szColour : std::string("Vision look off"));
	}

	void SetVistaHud(Varen::TXUIScene* a_pHud) override { m_pVistaHud = a_pHud; }
	TINT GetVistaRatingString() override { return m_iVistaRating; }
	// Counted instead of logged, so updates never appear between the lines of m_vecLog.
	void UpdateVista(TFLOAT) override { ++m_iVistaUpdates; }
	TINT GetVistaState() override { return m_iVistaState; }
	void EndVista(TINT a_iPlayer) override { Log("EndVista " + std::to_string(a_iPlayer)); }

	void Log(const std::string& a_strLine) { m_vecLog.push_back(a_strLine); }
	std::string Who(APlomEntity* a_pHero)
	{
		// Searches all four slots, including heroes beyond m_iPlayers. No slot is null, so a null
		// hero falls through to "none".
		for (int i = 0; i < 4; ++i)
			if (m_apHeroes[i].get() == a_pHero) return "hero" + std::to_string(i);
		return a_pHero == nullptr ? "none" : "other";
	}

	std::unique_ptr<APlomEntity> m_apHeroes[4];
	int m_iPlayers = 1;
	TINT m_iHeroState = APlomEntity::STATE_ROLL;
	TUINT32 m_uiHeroFlags = 0;
	Varen::TVector4 m_vHero = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TINT m_iColour = 0;
	TINT m_iShakeProgress = 0;
	TINT m_iLeechbots = 0;
	TINT m_iGrapplers = 0;
	TBOOL m_bVisionHeld = TTRUE;
	TBOOL m_bViewport = TTRUE;
	TFLOAT m_fScreenX = 0.0f;
	TFLOAT m_fScreenY = 0.0f;
	Varen::TVector4 m_vProjected = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TBOOL m_bFollowCamera = TTRUE;
	TINT m_iZJumpState = 0;
	TBOOL m_bZJumpTarget = TFALSE;
	TBOOL m_bSwingTarget = TFALSE;
	TBOOL m_bAttackTarget = TFALSE;
	Varen::TVector4 m_vLocked = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TBOOL m_bPointInReach = TFALSE;
	Varen::TVector4 m_vPoint = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TBOOL m_bChallengeOffered = TFALSE;
	Varen::TVector4 m_vChallenge = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TBOOL m_bInCannon = TFALSE;
	Varen::TVector4 m_vCannonTarget = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TINT m_iHudMessageType = -1;
	TBOOL m_bDoor = TFALSE;
	TINT m_iDoorState = 0;
	Varen::TVector4 m_vDoor = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TFLOAT m_fInteractionRadius = 0.0f;
	APlomHelpHud* m_pLetterBoxHelp = nullptr;
	TBOOL m_bSprint = TFALSE;
	TINT m_iGameType = -1;
	TBOOL m_bCameraSequence = TFALSE;
	TBOOL m_bLevelOver = TFALSE;
	APlomMedalsHud* m_pMedalsHud = nullptr;
	TBOOL m_bInGame = TTRUE;
	TBOOL m_bPaused = TFALSE;
	TBOOL m_bKeyboardMouse = TFALSE;
	Varen::TXUIElement* m_pSwingPrompt = nullptr;
	Varen::TXUIScene* m_pVistaHud = nullptr;
	TINT m_iVistaRating = 83;
	int m_iVistaUpdates = 0;
	TINT m_iVistaState = 0;
	// Nothing in the fake empties the log, so a test interested only in later calls has to clear
	// it first.
	std::vector<std::string> m_vecLog;

private:
	AOverlayHudNeighbours* m_pPrevious = nullptr;
};

// Locale strings "s<id>" for ids below OVERLAYHUD_LOCALE_STRINGS, the count string 190 given
// (by default with a number and a stray conversion); loaded from the UI driver's memory files.
constexpr uint32_t OVERLAYHUD_LOCALE_STRINGS = 900;
constexpr uint32_t OVERLAYHUD_LOCALE_BUFFER_SIZE = 65536;
inline const std::u16string OVERLAYHUD_COUNT_TEXT = u"Vistas %d %s";
// One static buffer serves each OverlayHudLocale, so two of them alive together would share the
// same memory.
alignas(16) inline uint8_t s_aOverlayHudLocaleBuffer[OVERLAYHUD_LOCALE_BUFFER_SIZE];

class OverlayHudLocale : public Varen::T2Locale
{
public:
	explicit OverlayHudLocale(const std::u16string& a_strCountText = OVERLAYHUD_COUNT_TEXT)
	    : T2Locale(1, OVERLAYHUD_LOCALE_BUFFER_SIZE, s_aOverlayHudLocaleBuffer)
	{
		VarenFormats::VRBBuilder oVRB;
		const int iSection = oVRB.AddSection();
		const uint32_t uiTable = oVRB.AppendWord(iSection, OVERLAYHUD_LOCALE_STRINGS);
		// A placeholder word, turned into the pointer to the array once the array's offset is
		// known.
		const uint32_t uiArrayField = oVRB.AppendWord(iSection, 0);
		// One 4-byte pointer slot per string, 3600 bytes for 900 strings; the slot of string 190
		// lies 760 bytes in.
		const uint32_t uiArray = oVRB.AppendZeros(iSection, OVERLAYHUD_LOCALE_STRINGS * 4);
		oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);
		for (uint32_t i = 0; i < OVERLAYHUD_LOCALE_STRINGS; i++) {
			const std::string strText = "s" + std::to_string(i);
			// Copying char by char is a correct widening because the generated texts are plain
			// ASCII.
			const std::u16string strWide = i == 190 ? a_strCountText : std::u16string(strText.begin(), strText.end());
			// The size is in bytes and includes the terminator: "s12" takes (3 + 1) * 2 = 8.
			const uint32_t uiText = oVRB.Append(iSection, strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t));
			oVRB.Pointer(iSection, uiArray + 4 * i, iSection, uiText);
		}
		oVRB.Symbol("LocaleStrings", iSection, uiTable);
		Varen::TFileSystem* pSystem = Varen::TFileManager::GetSingleton()->FindFileSystem("mem");
		// Without a "mem" file system the constructor stops here, with no file written and no
		// language set.
		if (pSystem == nullptr) return;
		// The bytes have to be in place before SetLanguage. The cast is unchecked: whatever is
		// mounted as "mem" must be a MemoryFileSystem.
		static_cast<VarenFormatsTest::MemoryFileSystem*>(pSystem)->Bytes("overlayhud_strings.vrb") = oVRB.Finish();
		SetLanguage(0);
	}
	// Every language maps to the same file, so the index passed to SetLanguage makes no difference
	// to the name.
	const TCHAR* GetLanguageFilename(TINT) override { return "mem:overlayhud_strings.vrb"; }
};
