/*
 * Holds one font reference per slot from Create to Destroy. GetFont hands out the held pointer
 * without taking another reference, so callers must not release it and must drop it before
 * Destroy.
 */
#include "game/GUI/AFontManager.h"

#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/GUI/T2GUIFontManager.h"

using namespace Varen;

T2GUIFont* AFontManager::sm_pMsgFont = TNULL;
T2GUIFont* AFontManager::sm_pDebugFont = TNULL;
T2GUIFont* AFontManager::sm_pHeadingFont = TNULL;
TBOOL AFontManager::sm_bCreated = TFALSE;

void AFontManager::Create()
{
	TASSERT(TNULL == sm_pMsgFont);
	TASSERT(TNULL == sm_pDebugFont);
	TASSERT(TNULL == sm_pHeadingFont);
	// A second take would leak the references held now.
	if (sm_bCreated) return;
	// Each slot makes its own FindFont call, although the name is the same, because Destroy
	// releases once per slot.
	sm_pMsgFont = T2GUIFontManager::FindFont(FONT_NAME);
	sm_pDebugFont = T2GUIFontManager::FindFont(FONT_NAME);
	sm_pHeadingFont = T2GUIFontManager::FindFont(FONT_NAME);
	// Set even if a lookup gave null, so Create does not retry until Destroy has run.
	sm_bCreated = TTRUE;
}

void AFontManager::Destroy()
{
	for (T2GUIFont** ppFont : {&sm_pMsgFont, &sm_pDebugFont, &sm_pHeadingFont}) {
		T2GUIFontManager::ReleaseFont(*ppFont);
		*ppFont = TNULL;
	}
	sm_bCreated = TFALSE;
}

T2GUIFont* AFontManager::GetFont(TINT a_iType)
{
	switch (a_iType) {
	case FONT_Message: return sm_pMsgFont;
	case FONT_Debug: return sm_pDebugFont;
	case FONT_Heading: return sm_pHeadingFont;
	default: break;
	}
	TASSERT_MSG(TFALSE, "AFontManager::GetFont: Trying to retrieve invalid font\n");
	return TNULL;
}
