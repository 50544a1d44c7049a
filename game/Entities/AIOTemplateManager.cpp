/*
 * Loads one container of templates and looks object data up in it by a symbol built from the
 * template's name. FindTemplate cuts four characters from the first dot on, appends the template
 * suffix and asks the container; data that fails its check counts as not found. Loading again
 * deletes the previous container, so pointers found earlier must no longer be in use.
 */
#include "game/Entities/AIOTemplateManager.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AIOData.h"

using namespace Varen;

namespace {

// The extension with its dot: "door.vrb" names the template "door".
constexpr size_t EXTENSION_LENGTH = 4;

} // namespace

AIOTemplateManager::AIOTemplateManager() : m_pContainer(TNULL) {}

AIOTemplateManager::~AIOTemplateManager()
{
	delete m_pContainer;
}

void AIOTemplateManager::LoadTemplates(const TCHAR* a_szFileName)
{
	delete m_pContainer;
	m_pContainer = new TVRB;
	const TINT eRet = m_pContainer->Load(a_szFileName, 0);
	TASSERT(eRet == TVRB::ERROR_OK);
	if (eRet != TVRB::ERROR_OK) TUtil::Log(TUtil::LOGLEVEL_ERROR, "IO templates: \"%s\" did not load (error %d)", a_szFileName, eRet);
}

AIOObjectData* AIOTemplateManager::FindTemplate(const TCHAR* a_szName) const
{
	if (m_pContainer == TNULL || a_szName == TNULL) return TNULL;
	const size_t uiLength = std::strlen(a_szName);
	if (uiLength > size_t(MAX_NAME_LENGTH)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "IO templates: a template name of %zu characters is too long", uiLength);
		return TNULL;
	}
	// A name without a dot is used whole.
	TCHAR szSymbol[MAX_NAME_LENGTH + 1 + sizeof("_main")];
	const TCHAR* szDot = std::strchr(a_szName, '.');
	const size_t uiStem = szDot != TNULL ? size_t(szDot - a_szName) : uiLength;
	// "door.vrb" has stem 4 and length 8, so nothing remains; "door.vrb2" has length 9 and keeps
	// its last character, giving "door2_main".
	const size_t uiRest = uiStem + EXTENSION_LENGTH < uiLength ? uiLength - uiStem - EXTENSION_LENGTH : 0;
	std::memcpy(szSymbol, a_szName, uiStem);
	std::memcpy(szSymbol + uiStem, a_szName + uiLength - uiRest, uiRest);
	std::strcpy(szSymbol + uiStem + uiRest, AIOData::TEMPLATE_SUFFIX);

	AIOObjectData* pData = static_cast<AIOObjectData*>(m_pContainer->GetSymbol(szSymbol));
	if (pData == TNULL || !AIOData::CheckTemplate(m_pContainer, pData, szSymbol)) return TNULL;
	return pData;
}
