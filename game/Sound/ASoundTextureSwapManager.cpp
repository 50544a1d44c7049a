/*
 * Plays sound events when a texture is swapped in, driven by a table loaded from a file. The
 * constructor loads and checks that file and sets m_pHeader only when the whole table passes; with
 * a null header, queueing, resolving and playing do nothing. The table is used in place, so the
 * file stays open until the destructor. ResolveTextures has to run before OnTextureSwapped can
 * match an entry, because the table names its textures while a swap is reported by pointer.
 */
#include "game/Sound/ASoundTextureSwapManager.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "platform/sound/SoundKitEvent.h"

using Varen::TUtil;

ASoundTextureSwapManager::ASoundTextureSwapManager(const TCHAR* a_szPath)
{
	m_pVRB = new Varen::TVRB;
	const TINT iResult = m_pVRB->Load(a_szPath, 0);
	if (iResult != Varen::TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Texture-swap sounds: '%s' does not load (error %d)", a_szPath, iResult);
		m_pVRB->Close();
		return;
	}
	const Header* pHeader = static_cast<const Header*>(m_pVRB->GetSymbol(SYMBOL));
	const TCHAR* szFault = TNULL;
	// The order of the checks matters: the header must lie inside the file before its counts and
	// pointers are read, and CheckStrings walks the entries and groups, so it comes last.
	if (pHeader == TNULL) szFault = "no \"SoundTextureSwapMap\" record";
	else if (!Varen::TVRBSpan::IsRecord(m_pVRB, pHeader, sizeof(Header))) szFault = "the header leaves its file";
	else if (!Varen::TVRBSpan::IsRecordArray(m_pVRB, pHeader->m_pEntries.Get(), pHeader->m_iNumEntries, sizeof(Entry)))
		szFault = "the entries leave the file";
	else if (!Varen::TVRBSpan::IsArrayOf(m_pVRB, pHeader->m_pGroups.Get(), pHeader->m_iNumGroups)) szFault = "the group list leaves the file";
	else szFault = CheckStrings(*pHeader);
	if (szFault != TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Texture-swap sounds '%s' refused: %s", a_szPath, szFault);
		m_pVRB->Close();
		return;
	}
	m_pHeader = pHeader;
	// The trailing () sets the pointers to null, so no entry matches until ResolveTextures has
	// run. Without entries the array stays null and the loops over it do not run.
	if (pHeader->m_iNumEntries > 0) m_ppTextures = new Varen::TTexture*[TUINT32(pHeader->m_iNumEntries)]();
}

ASoundTextureSwapManager::~ASoundTextureSwapManager()
{
	m_pHeader = TNULL;
	delete[] m_ppTextures;
	m_pVRB->Close();
	delete m_pVRB;
}

// Finds the highest string index that the entries and groups use, then checks the strings from 0
// up to it. With indices 0, 3 and 5 in use, six strings must lie in the file, the unused ones
// among them.
const TCHAR* ASoundTextureSwapManager::CheckStrings(const Header& a_rHeader) const
{
	// The string table has no count of its own: it must reach the highest index in use.
	TINT iHighest = -1;
	const Entry* pEntries = a_rHeader.m_pEntries.Get();
	for (TINT i = 0; i < a_rHeader.m_iNumEntries; i++) {
		const Entry& rEntry = pEntries[i];
		if (rEntry.m_iGroup < 0 || rEntry.m_iEvent < 0 || rEntry.m_iTexture < 0) return "an entry has a negative string index";
		iHighest = std::max({iHighest, TINT(rEntry.m_iGroup), TINT(rEntry.m_iEvent), TINT(rEntry.m_iTexture)});
	}
	for (TINT i = 0; i < a_rHeader.m_iNumGroups; i++) iHighest = std::max(iHighest, TINT(a_rHeader.m_pGroups.Get()[i]));
	// No entries and no groups means that no string is used, so the string table is not looked at.
	if (iHighest < 0) return TNULL;
	const Varen::TPtr32<const TCHAR>* pStrings = a_rHeader.m_pStrings.Get();
	if (!Varen::TVRBSpan::IsRecordArray(m_pVRB, pStrings, iHighest + 1, sizeof(Varen::TPtr32<const TCHAR>)))
		return "a string index leaves the string table";
	for (TINT i = 0; i <= iHighest; i++)
		if (!Varen::TVRBSpan::IsString(m_pVRB, pStrings[i].Get())) return "a string leaves the file";
	return TNULL;
}

void ASoundTextureSwapManager::QueueSoundGroups() const
{
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (m_pHeader == TNULL || pLoader == TNULL) return;
	for (TINT i = 0; i < m_pHeader->m_iNumGroups; i++) pLoader->AddSoundGroupToLoad(GetString(m_pHeader->m_pGroups.Get()[i]));
}

Varen::TTexture* ASoundTextureSwapManager::FindManagedTexture(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	const Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	return pTextures != TNULL ? pTextures->FindTexture(a_szName, a_szRequester) : TNULL;
}

// Overwrites each slot, with null where the lookup finds nothing. Such an entry stays silent,
// since OnTextureSwapped ignores a null texture.
void ASoundTextureSwapManager::ResolveTextures(t_FindTexture a_fnFind, const TCHAR* a_szRequester)
{
	if (m_pHeader == TNULL) return;
	for (TINT i = 0; i < m_pHeader->m_iNumEntries; i++)
		m_ppTextures[i] = a_fnFind(GetString(m_pHeader->m_pEntries.Get()[i].m_iTexture), a_szRequester);
}

void ASoundTextureSwapManager::OnTextureSwapped(const Varen::TTexture* a_pTexture, const Varen::TVector4& a_rvPosition) const
{
	if (m_pHeader == TNULL || a_pTexture == TNULL) return;
	for (TINT i = 0; i < m_pHeader->m_iNumEntries; i++)
		if (m_ppTextures[i] == a_pTexture) PlayEntry(m_pHeader->m_pEntries.Get()[i], a_rvPosition);
}

void ASoundTextureSwapManager::PlayEntry(const Entry& a_rEntry, const Varen::TVector4& a_rvPosition) const
{
	if (!ASoundInterface::IsInitialised()) return;
	FMOD::EventGroup* pGroup = ASoundInterface::GetEventGroupByName(GetString(a_rEntry.m_iGroup), 0);
	FMOD::Event oEvent;
	if (pGroup == TNULL || pGroup->getEvent(GetString(a_rEntry.m_iEvent), FMOD_EVENT_DEFAULT, &oEvent) != FMOD_OK) return;
	FMOD_EVENT_INFO oInfo {};
	// A loop would never end: it is not started.
	if (oEvent.getInfo(TNULL, TNULL, &oInfo) == FMOD_OK && oInfo.lengthms == -1) return;
	// The position is set before the start so that the event does not begin somewhere else.
	ASoundInterface::SetEventPosition(ASoundEvent {oEvent.GetHandle()}, a_rvPosition);
	oEvent.start();
}
