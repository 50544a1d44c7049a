#include "engine/XUI/TXUI.h"

#include <cstring>

#include "engine/GUI/T2GUIFontManager.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

TMemoryHeap* TXUI::s_pHeap = TNULL;
const TCHAR* TXUI::s_szDefaultFont = TNULL;
TCHAR TXUI::s_szDefaultFontPrefix[DEFAULT_FONT_PREFIX_SIZE] = {};

TBOOL TXUI::SetDefaultFontName(const TCHAR* a_szName)
{
	if (a_szName == TNULL) {
		s_szDefaultFont = TNULL;
		s_szDefaultFontPrefix[0] = 0;
		return TTRUE;
	}
	const TCHAR* pcLast = strrchr(a_szName, '_');
	TASSERT_SITE(pcLast != TNULL, "iIndex >= 0", "TASSERT");
	if (pcLast == TNULL) return TFALSE;
	size_t uiLength = size_t(pcLast - a_szName);
	if (uiLength >= size_t(DEFAULT_FONT_PREFIX_SIZE)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: default font name \"%s\" too long\n", a_szName);
		return TFALSE;
	}
	s_szDefaultFont = a_szName;
	memcpy(s_szDefaultFontPrefix, a_szName, uiLength);
	s_szDefaultFontPrefix[uiLength] = 0;
	return TTRUE;
}

T2GUIFont* TXUI::GetDefaultFont()
{
	return s_szDefaultFont ? T2GUIFontManager::FindFont(s_szDefaultFont) : TNULL;
}

} // namespace Varen
